#pragma once
// The colour-blind aid switch: a symbol on each candidate colour and, faintly, the right
// colour's symbol in the region being chosen for (drawing/colour_vision.h). Off until the player
// turns it on in the settings; kept in the settings file (key "colourSymbols" of
// "SETTING_DATA_KEY"), so it lasts across launches. Readers ask each time they show colours, and
// `Version()` moves on at every change so a screen already showing them can follow at once.
#include <memory>
#include <optional>

#include "drawing/colour_vision.h"

class Sprite;

class ColourAid final {
public:
    static constexpr const char* kKey = "colourSymbols";
    static constexpr const char* kSettingsFile = "SETTING_DATA_KEY";

    static bool Enabled();
    /// Stores the switch and moves the version on.
    static void SetEnabled(bool on);
    static int Version() { return version_; }
    /// For the screen gallery: shows the aid on or off for this run only, nothing saved
    /// (nullopt: the player's switch again).
    static void SetShownForThisRun(std::optional<bool> on) {
        shownForThisRun_ = on;
        ++version_;
    }

    /// The symbol as a white sprite to tint: `pixelsPerUnit` SVG pixels of the 96-pixel box per
    /// unit, pivot at its centre. Made once per symbol and size.
    static std::shared_ptr<Sprite> SymbolSprite(ColourSymbol symbol, float pixelsPerUnit);

private:
    static inline int version_ = 0;
    static inline std::optional<bool> shownForThisRun_;
};
