#pragma once
// Small value types shared by the UI's layout and text.

/// Where content sits inside a rectangle: rows upper / middle / lower, columns left / center /
/// right.
enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

/// The horizontal fraction of an anchor: 0 left, 0.5 centre, 1 right.
constexpr float AnchorColumn(TextAnchor a) { return float(int(a) % 3) * 0.5f; }
/// The vertical fraction of an anchor measured from the TOP: 0 upper, 0.5 middle, 1 lower.
constexpr float AnchorRowFromTop(TextAnchor a) { return float(int(a) / 3) * 0.5f; }

/// Insets of a rectangle's four edges, canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    constexpr float horizontal() const { return left + right; }
    constexpr float vertical() const { return top + bottom; }
};
