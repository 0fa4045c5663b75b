#pragma once
// Colours: `Color` holds floats 0..1 (not clamped while computing), `Color32` bytes 0..255.
// Converting to bytes clamps to 0..1 and rounds halves to even, so 0.5 becomes 128 and
// 127.5/255 becomes 128.
#include <cstdint>
#include <ostream>

struct Color32;

struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    Color(Color32 c);  // NOLINT: implicit like the engine's

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }

    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr bool operator==(const Color&) const = default;

    static Color Lerp(Color a, Color b, float t);
    /// Perceived brightness, as the engine computes it (0.299 r + 0.587 g + 0.114 b).
    constexpr float grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
};

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}
    Color32(Color c);  // NOLINT: implicit like the engine's
    constexpr bool operator==(const Color32&) const = default;
    /// Packed as 0xAABBGGRR, the byte order of an RGBA pixel in memory on little-endian machines.
    constexpr uint32_t Packed() const { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16 | uint32_t(a) << 24; }
};

/// One channel: clamp to 0..1, scale to 0..255, round halves to even.
uint8_t ColorChannelToByte(float v);

std::ostream& operator<<(std::ostream& os, Color c);
std::ostream& operator<<(std::ostream& os, Color32 c);
