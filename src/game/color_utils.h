#pragma once
// Candidate colours of the fill regions, and the hex conversions of colours.
//
// A region's candidates are either the picture's configured list (groups separated by ';', one
// per region in fill order; colours inside a group separated by '&', six hex digits RRGGBB each)
// or, when the picture has no configured row or its list cannot be read, three computed ones:
// the region's own colour and two neighbouring hues, in random order.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/color.h"

class ColorUtils final {
public:
    static inline int colorState = 0;
    static const Color colors[4];

    static std::vector<Color> GetFillSelectColors(int svg_id, int fill_index, Color fillColor);
    /// Throws std::invalid_argument when the group is missing or a colour is malformed.
    static std::vector<Color> GetConfigColors(int svg_id, int fill_index);
    static std::vector<Color> GetColorsByHexs(const std::vector<std::string>& hexColors);
    static std::vector<Color> GetAdjacentColors(Color fillColor);
    /// Logs one warning per region of picture `svg_id` whose configured candidates (the table's
    /// list; computed ones are left alone) a colour-vision deficiency makes confusable
    /// (drawing/colour_vision.h). `lists` are the regions' candidates in fill order. Returns how
    /// many regions failed.
    static int LogPaletteClashes(int svg_id, const std::vector<std::vector<Color>>& lists);
    static Color FormatColor0To1(Color color);
    /// RRGGBB (characters after the sixth ignored), alpha 1. Throws std::invalid_argument on fewer
    /// than six characters or a pair that is not hex.
    static Color HexToColor(const std::string& hex);
    /// Eight upper-case hex digits RRGGBBAA.
    static std::string ColorToHex(Color32 color);
    static Color GetColor();

    /// Standard conversions; hue in turns. HsvToRgb takes the hue modulo 1 and does not clamp.
    static void RgbToHsv(Color c, float& h, float& s, float& v);
    static Color HsvToRgb(float h, float s, float v);
};
