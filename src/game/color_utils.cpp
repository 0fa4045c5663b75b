/*
 * Builds the list of colours offered for a region and converts between RGB, HSV and hex text.
 * GetFillSelectColors is the way in: the parsing helpers under it throw std::invalid_argument on
 * bad text, and it catches, logs and falls through to GetAdjacentColors, so the caller still gets
 * a list. The computed path goes RGB to HSV, shifts the hue both ways and comes back. The one
 * piece of shared state is colorState, which GetColor advances.
 */
#include "game/color_utils.h"

#include "platform/core/hex.h"

#include <algorithm>
#include <cmath>

#include "data/global_excel_data.h"
#include "drawing/colour_vision.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/random.h"

const Color ColorUtils::colors[4] = {{0, 1, 1, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}};

namespace {
// Empty parts are kept so that positions still match fill indices: "a;;b" gives three parts, and
// an empty text gives one empty part.
std::vector<std::string> SplitKeepEmpty(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return parts;
}

int HexDigit(char c) { return HexDigitValue(c); }
}  // namespace

std::vector<Color> ColorUtils::GetFillSelectColors(int svg_id, int fill_index, Color fillColor) {
    // A picture without a row goes to the computed colours silently; the error is logged when a
    // row exists but its list cannot be used.
    if (GlobalExcelData::svgConfig.GetSvgConfigExcelItem(svg_id) != nullptr) {
        try {
            return GetConfigColors(svg_id, fill_index);
        } catch (const std::exception&) {
            Debug::LogError("填充色配置错误，svg id:" + std::to_string(svg_id));
        }
    }
    return GetAdjacentColors(fillColor);
}

std::vector<Color> ColorUtils::GetConfigColors(int svg_id, int fill_index) {
    const auto* row = GlobalExcelData::svgConfig.GetSvgConfigExcelItem(svg_id);
    if (!row || !row->fill_colors) throw std::invalid_argument("no colour list");
    auto groups = SplitKeepEmpty(*row->fill_colors, ';');
    // The sign is tested before the cast, since a negative index turned into size_t would become a
    // huge number.
    if (fill_index < 0 || size_t(fill_index) >= groups.size()) throw std::invalid_argument("no colour group");
    return GetColorsByHexs(SplitKeepEmpty(groups[size_t(fill_index)], '&'));
}

std::vector<Color> ColorUtils::GetColorsByHexs(const std::vector<std::string>& hexColors) {
    std::vector<Color> out;
    out.reserve(hexColors.size());
    for (auto& h : hexColors) out.push_back(HexToColor(h));
    return out;
}

Color ColorUtils::FormatColor0To1(Color c) {
    return {Mathf::Clamp01(c.r), Mathf::Clamp01(c.g), Mathf::Clamp01(c.b), Mathf::Clamp01(c.a)};
}

Color ColorUtils::HexToColor(const std::string& hex) {
    // This guards the indexing below. An empty part, as after the last '&' in "FF0000&", also ends
    // here, so one stray separator rejects the whole group.
    if (hex.size() < 6) throw std::invalid_argument("colour text shorter than six digits: " + hex);
    float ch[3];
    for (int i = 0; i < 3; ++i) {
        int hi = HexDigit(hex[size_t(2 * i)]), lo = HexDigit(hex[size_t(2 * i + 1)]);
        if (hi < 0 || lo < 0) throw std::invalid_argument("not a hex colour: " + hex);
        // Two digits make one channel: "80" is 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
        ch[i] = float(hi * 16 + lo) / 255.0f;
    }
    return {ch[0], ch[1], ch[2], 1.0f};
}

std::string ColorUtils::ColorToHex(Color32 c) { return HexRGBA(c); }

Color ColorUtils::GetColor() {
    // The remainder walks the table in a circle and must match the length of colors.
    Color c = colors[colorState % 4];
    colorState += 1;
    return c;
}

void ColorUtils::RgbToHsv(Color c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b});
    float mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    v = mx;
    s = mx > 0 ? d / mx : 0;
    // A grey has no hue, and returning here also avoids dividing by zero below.
    if (d <= 0) {
        h = 0;
        return;
    }
    if (mx == c.r) {
        h = (c.g - c.b) / d;
        // Blue above green makes the red sector negative: (1, 0, 0.5) gives -0.5, moved to 5.5, a
        // hue of about 0.917.
        if (h < 0) h += 6;
    } else if (mx == c.g) {
        h = (c.b - c.r) / d + 2;
    } else {
        h = (c.r - c.g) / d + 4;
    }
    h /= 6;
    // Adding 6 to a tiny negative value can round to exactly 6; this keeps the hue below 1.
    if (h >= 1) h -= 1;
}

Color ColorUtils::HsvToRgb(float h, float s, float v) {
    if (s == 0) return {v, v, v, 1};
    if (v == 0) return {0, 0, 0, 1};
    h = h - std::floor(h);  // modulo 1: -1/6..0 falls in the last sector, 1..7/6 in the first
    float sector = h * 6;
    int i = int(std::floor(sector));
    float f = sector - float(i);
    float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // For a hue of 1/3 the sector is 2 and f is 0, so t equals p and the result is green. The
    // remainder covers a hue that rounded up to 1, where i is 6.
    switch (i % 6) {
        case 0: return {v, t, p, 1};
        case 1: return {q, v, p, 1};
        case 2: return {p, v, t, 1};
        case 3: return {p, q, v, 1};
        case 4: return {t, p, v, 1};
        default: return {v, p, q, 1};
    }
}

std::vector<Color> ColorUtils::GetAdjacentColors(Color fillColor) {
    constexpr float kFiftyDegrees = 0.1388889f;
    Color c = FormatColor0To1(fillColor);
    float h, s, v;
    RgbToHsv(c, h, s, v);
    // Dark colours get lighter neighbours: at v = 0.3 the first gets 0.6 and the second 0.9.
    float dV = v < 0.4f ? 0.3f : 0.0f;
    float h1 = h - kFiftyDegrees;
    float dS = (h1 > 0.9f || h1 < 0.1f) ? kFiftyDegrees : 0.0f;
    // Shifted saturation and brightness can leave 0..1, and HsvToRgb does not clamp, so the result
    // is clamped here.
    Color a = FormatColor0To1(HsvToRgb(h1, s - dS, v + dV));
    Color b = FormatColor0To1(HsvToRgb(h + kFiftyDegrees, s + dS, v + 2 * dV));
    a.a = b.a = 1;
    // j is the slot of the region's own colour: a draw of 0.5 gives 1, so the order is a, c, b.
    int j = int(std::floor(Random::value() * 3));
    if (j >= 3) return {a, b, c};  // only for a draw of exactly 1
    std::vector<Color> out;
    Color others[2] = {a, b};
    int next = 0;
    for (int pos = 0; pos < 3; ++pos) out.push_back(pos == j ? c : others[next++]);
    return out;
}

int ColorUtils::LogPaletteClashes(int svg_id, const std::vector<std::vector<Color>>& lists) {
    if (GlobalExcelData::svgConfig.GetSvgConfigExcelItem(svg_id) == nullptr) return 0;
    int failed = 0;
    for (size_t k = 0; k < lists.size(); ++k) {
        auto clashes = ColourVision::CheckPalette(lists[k]);
        if (clashes.empty()) continue;
        ++failed;
        Debug::LogWarning("Colour check: " + ColourVision::Describe("picture " + std::to_string(svg_id) + " region " +
                                                                        std::to_string(k + 1),
                                                                    lists[k], clashes));
    }
    return failed;
}
