#pragma once
// Every picture the player has finished, with the colours they chose, for the gallery: kept in
// the save file "Gallery/Pictures.json" of the local data store as one list, newest first. A
// picture finished again moves to the front with its new colours. Pictures from outside the
// data folder (svg id 0) are not kept. A damaged file is reported by the store and reads as an
// empty gallery (the store keeps the damaged file aside).
#include <cstdint>
#include <vector>

#include "platform/core/color.h"

struct FinishedPictureEntry {
    int svgId = 0;
    /// One colour per region, in fill order.
    std::vector<Color> colours;
    /// When it was finished: seconds since 1970 (UTC).
    int64_t finishedAt = 0;
};

class FinishedPictures final {
public:
    static constexpr const char* kFile = "Gallery/Pictures";
    /// More than this and the oldest go.
    static constexpr size_t kMaxEntries = 1000;

    /// Newest first; entries that cannot be a finished picture (a bad id or colour) are
    /// reported and left out.
    static std::vector<FinishedPictureEntry> All();
    /// Records a finished picture at the front. False when the store could not write it.
    static bool Add(int svgId, const std::vector<Color>& colours, int64_t finishedAt);
    /// Removes every entry (tests).
    static void ForgetAll();
};
