#pragma once
// Sprites by resource path: `Resources::Load<Sprite>("Atlas/album_5")` reads the PNG file
// "<data folder>/Atlas/album_5.png" and answers a texture sprite over the whole picture, pivot
// at its centre, 100 pixels per world unit (the game's convention for texture sprites).
//
// A path without a file answers null with the one warning Resources writes for a miss; a file
// that is not a readable PNG answers null with an error naming it.
class SpriteResources final {
public:
    /// Installs the loader (the app calls this once at start-up; calling again is harmless).
    static void Register();
};
