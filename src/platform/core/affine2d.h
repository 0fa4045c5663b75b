#pragma once
// A 2D affine transform, column-vector convention:
//   x' = m00 x + m01 y + m02
//   y' = m10 x + m11 y + m12
// Composition `a * b` applies b first, then a.
#include <cmath>

#include "platform/core/vector2.h"

struct Affine2D {
    float m00 = 1, m01 = 0, m02 = 0;
    float m10 = 0, m11 = 1, m12 = 0;

    static constexpr Affine2D identity() { return {}; }
    static constexpr Affine2D Translate(Vector2 t) { return {1, 0, t.x, 0, 1, t.y}; }
    static constexpr Affine2D Scale(Vector2 s) { return {s.x, 0, 0, 0, s.y, 0}; }
    /// Counter-clockwise rotation by `radians` in a y-up frame (clockwise on a y-down SVG page).
    static Affine2D Rotate(float radians) {
        float c = std::cos(radians), s = std::sin(radians);
        return {c, -s, 0, s, c, 0};
    }
    static Affine2D TRS(Vector2 t, float radians, Vector2 s) { return Translate(t) * Rotate(radians) * Scale(s); }

    constexpr Affine2D operator*(const Affine2D& b) const {
        return {m00 * b.m00 + m01 * b.m10, m00 * b.m01 + m01 * b.m11, m00 * b.m02 + m01 * b.m12 + m02,
                m10 * b.m00 + m11 * b.m10, m10 * b.m01 + m11 * b.m11, m10 * b.m02 + m11 * b.m12 + m12};
    }
    constexpr Vector2 MultiplyPoint(Vector2 p) const { return {m00 * p.x + m01 * p.y + m02, m10 * p.x + m11 * p.y + m12}; }
    constexpr Vector2 MultiplyVector(Vector2 v) const { return {m00 * v.x + m01 * v.y, m10 * v.x + m11 * v.y}; }
    constexpr float Determinant() const { return m00 * m11 - m01 * m10; }
    /// The inverse; a singular transform inverts to identity.
    Affine2D Inverse() const {
        float d = Determinant();
        if (std::fabs(d) < 1e-20f) return {};
        float id = 1.0f / d;
        Affine2D r;
        r.m00 = m11 * id;
        r.m01 = -m01 * id;
        r.m10 = -m10 * id;
        r.m11 = m00 * id;
        r.m02 = -(r.m00 * m02 + r.m01 * m12);
        r.m12 = -(r.m10 * m02 + r.m11 * m12);
        return r;
    }
    constexpr bool operator==(const Affine2D&) const = default;
};
