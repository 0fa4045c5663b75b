#pragma once
// A promoted app's icon as downloaded: RGBA pixels of the picture's own size, rows from the top,
// 4 bytes per pixel, shown whole with its pivot at the centre (0.5, 0.5). The panel's screen
// turns it into a sprite.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct IconPicture {
    static constexpr int kMaxSide = 2048;  // pixels; larger pictures are refused

    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    float pivotX = 0.5f, pivotY = 0.5f;

    /// Decodes a PNG or JPEG file's bytes; null with `error` set when they are not one, or the
    /// picture is larger than kMaxSide on a side.
    static std::shared_ptr<IconPicture> Decode(const std::string& bytes, std::string& error);
};
