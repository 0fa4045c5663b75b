#pragma once
// The picture a player left unfinished, kept so the next start goes on where they stopped.
//
// After every stroke traced, every region closed and every undo, the level controller saves
// the level's progress: how many strokes are traced and the colour of each region finished,
// one entry per picture (its svg id) in the save file "Resume/Pictures.json" of the local data
// store. The store writes a file whole through a temporary file that is flushed and renamed, so
// a process killed at any moment leaves the last saved progress (at most the stroke or region
// under way is lost; the painted pixels of a region not yet closed are not kept). A finished
// picture's entry is removed.
//
// Loading a level looks its picture up: a saved entry that fits the picture (same numbers of
// strokes and regions) is restored, the strokes traced and the regions in their colours, and
// the level goes on from the next stroke or region. An entry that is damaged or does not fit
// is reported in one line and the level starts afresh. Pictures from outside the data folder
// (svg id 0) are not kept.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/color.h"

class GameControl;

struct ResumeRecord {
    int svgId = 0;
    /// The picture's numbers of strokes and regions when it was saved.
    int strokeCount = 0;
    int regionCount = 0;
    /// Strokes traced, in drawing order.
    int strokesDone = 0;
    /// The colour of each region closed, in fill order (none before every stroke is traced).
    std::vector<Color> colours;

    int StepsDone() const { return strokesDone + int(colours.size()); }
    /// Why the record cannot be the progress of a picture of `strokes` strokes and `regions`
    /// regions; empty when it can.
    std::string Problem(int strokes, int regions) const;
};

class LevelResume final {
public:
    static constexpr const char* kFile = "Resume/Pictures";

    /// Saves the progress of the level in play (nothing for a picture from outside the data
    /// folder). False when the store could not write it.
    static bool Save(const GameControl& control);
    /// Stores `record` as the saved progress of its picture (the screen gallery's example).
    static bool Put(const ResumeRecord& record);
    /// The saved progress of picture `svgId`, if any (a damaged entry is reported and ignored).
    static std::optional<ResumeRecord> Find(int svgId);
    /// Whether picture `svgId` has saved progress (the album list marks it).
    static bool Has(int svgId);
    /// Removes the saved progress of picture `svgId`.
    static void Forget(int svgId);
    /// Removes every saved picture (tests).
    static void ForgetAll();

    /// Restores the saved progress of the level just loaded, if it has any that fits; the
    /// state machine then starts at the next stroke or region. True when something was restored.
    static bool Restore(GameControl& control);

    /// What the last Restore of this process restored (the robot reports it).
    static inline std::optional<ResumeRecord> lastRestored;
};
