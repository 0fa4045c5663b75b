/*
 * Converts colours between floats in 0..1 and bytes, blends them and prints them.
 */
#include "platform/core/color.h"

#include <cmath>

#include "platform/core/math.h"

uint8_t ColorChannelToByte(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v >= 1.0f) return 255;
    // Rounds instead of truncating: 0.5 gives 127.5, which becomes 128 in the default rounding
    // mode. A byte turned into a float therefore comes back unchanged.
    return static_cast<uint8_t>(std::nearbyint(v * 255.0f));
}

Color::Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}

Color32::Color32(Color c)
    : r(ColorChannelToByte(c.r)), g(ColorChannelToByte(c.g)), b(ColorChannelToByte(c.b)), a(ColorChannelToByte(c.a)) {}

Color Color::Lerp(Color a, Color b, float t) {
    // Clamping keeps the blend between a and b.
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

std::ostream& operator<<(std::ostream& os, Color c) {
    return os << "RGBA(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}
std::ostream& operator<<(std::ostream& os, Color32 c) {
    return os << "RGBA(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}
