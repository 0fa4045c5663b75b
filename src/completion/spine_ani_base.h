#pragma once
// The base of the seven sketches: colours a character's slots for one picture, either with the
// colours the player has just chosen (which are then saved for later sketches) or with the
// colours saved when that picture was last completed, or the table's default colours.
//
// The slot groups of a picture come from the spine table's `fill_slots` ("a&b;c": group k holds
// the slots coloured with colour k, which is the colour of region k); saved colours live under
// the preference key "<svg id>SelectedColors" as a JSON array of "RRGGBBAA" texts.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/color.h"
#include "platform/engine/component.h"

class AudioClip;
class SkeletonAnimation;

class SpineAniBase : public Component {
public:
    /// Colours `spine`'s slots for picture `svgId`. With `colors`, saves them first. A group
    /// count that differs from the colour count is logged and colours nothing; false then.
    static bool SetSvgSlotColor(int svgId, SkeletonAnimation* spine, const std::vector<Color>* colors);
    /// The preference key of a picture's saved colours.
    static std::string SelectedColorsKey(int svgId) { return std::to_string(svgId) + "SelectedColors"; }
    /// The saved colours of a picture (empty when none are saved or the saved text is unusable).
    static std::vector<Color> SavedColors(int svgId);
    /// The table's slot groups of a picture.
    static std::vector<std::vector<std::string>> SlotGroups(int svgId);

    /// The sketch's own music, played by the completed panel in place of the shared theme
    /// (null: the shared theme).
    std::shared_ptr<AudioClip> music;
};
