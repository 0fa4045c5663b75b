#pragma once
// Sprites drawn as small SVG files under the data folder ("Sprites/pencil_body.svg"): parsed,
// tessellated and built into a mesh sprite once, then shared.
#include <memory>
#include <string>

class Sprite;

class SvgSprite final {
public:
    /// The sprite of `relativePath` with the SVG origin as its pivot, `unitsPerWorldUnit` SVG
    /// units per world unit; null (with an error line) when the file is missing or malformed.
    static std::shared_ptr<Sprite> Load(const std::string& relativePath, float unitsPerWorldUnit);
};
