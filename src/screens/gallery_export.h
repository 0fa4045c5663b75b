#pragma once
// The gallery's pictures as image files: rendered in the colours the player chose, the way the
// drawing zone showed them when the picture was finished (FinishedPicture).
//
// The Export button hands a picture to the platform (NativeController::SharePicture: a phone's
// share sheet, the user's pictures folder on a desktop) under a name the game makes:
// "drawgame-<svg id>-<YYYYMMDD-HHMMSS>.png". `--gallery-export DIR` writes every picture of the
// gallery into DIR as "picture-<svg id>.png".
#include <cstdint>
#include <memory>
#include <string>

#include "game/finished_pictures.h"

class Texture;

class GalleryExport final {
public:
    /// The picture at its own size, or fitted into maxSide x maxSide pixels (0: its own size).
    /// Null, with `error` set, when the picture cannot be read or no longer fits its colours.
    static std::shared_ptr<Texture> Render(const FinishedPictureEntry& entry, int maxSide, std::string& error);
    /// "drawgame-<svg id>-<YYYYMMDD-HHMMSS>.png" for a picture exported at `when` (local time).
    static std::string ExportFileName(int svgId, int64_t when);
    /// Renders the picture into the user data folder and hands it to the platform; answers
    /// where it went ("" when it failed, logged).
    static std::string Export(const FinishedPictureEntry& entry);
    /// Every picture of the gallery into `dir`; prints a line per picture and a summary. Exit
    /// code: 0 when every picture was written.
    static int ExportAll(const std::string& dir);
};
