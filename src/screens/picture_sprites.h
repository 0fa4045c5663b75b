#pragma once
// The pictures the screens show by resource path, as the tables name them:
//   "Atlas/<album id>"      an album's cover
//   "Thumbnail/<svg id>"    a picture's thumbnail (speech bubble)
//   "Head/<people>"         a character's head (speech bubble)
// A PNG shipped at that path in the data folder wins. Without one, covers and thumbnails are
// rendered from the level picture itself (an album's cover from its first level), once per
// process, and kept; a head without a picture gets the game's own neutral face.
#include <memory>
#include <string>

class Sprite;

class PictureSprites final {
public:
    /// The sprite at `path` (see above), or null (logged) when it cannot be made.
    static std::shared_ptr<Sprite> Load(const std::string& path);
    /// Renders an SVG of the data folder into a sprite that fits `side` x `side` pixels, keeping
    /// its aspect; null (logged) for a missing or broken picture.
    static std::shared_ptr<Sprite> RenderPicture(int svgId, int side);
    /// Makes every album's cover now (the loading screen does, so the album list never waits).
    static void PrepareCovers();
    /// Forgets the cache (tests).
    static void Clear();
    /// Covers and thumbnails rendered so far.
    static int renderedCount();
};
