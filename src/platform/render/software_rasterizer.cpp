#include "platform/render/software_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/scanline_coverage.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace {

thread_local ScanlineCoverage t_cov;
thread_local std::vector<Vector2> t_points;  // a mesh's positions in window pixels

bool Finite(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

inline uint8_t ToByte(float v) {
    if (!(v > 0.0f)) return 0;
    if (v >= 255.0f) return 255;
    return uint8_t(v + 0.5f);
}

// How a layer is coloured at a pixel centre.
struct Paint {
    Color base;                   // uniform colour (tint applied)
    const Texture* texture = nullptr;
    Affine2D pixelToUv;           // when textured
    bool perVertex = false;       // colours interpolated over one triangle
    Vector2 t0, t1, t2;           // that triangle in pixels
    Color c0, c1, c2;

    Color At(float px, float py) const {
        Color c = base;
        if (perVertex) {
            const float d = (t1.y - t2.y) * (t0.x - t2.x) + (t2.x - t1.x) * (t0.y - t2.y);
            float w0 = 1, w1 = 0;
            if (d != 0) {
                w0 = ((t1.y - t2.y) * (px - t2.x) + (t2.x - t1.x) * (py - t2.y)) / d;
                w1 = ((t2.y - t0.y) * (px - t2.x) + (t0.x - t2.x) * (py - t2.y)) / d;
            }
            w0 = std::clamp(w0, 0.0f, 1.0f);
            w1 = std::clamp(w1, 0.0f, 1.0f - w0);
            const float w2 = 1 - w0 - w1;
            c = (c0 * w0 + c1 * w1 + c2 * w2) * base;
        }
        if (texture) {
            Vector2 uv = pixelToUv.MultiplyPoint({px, py});
            c = c * texture->Sample(uv.x, uv.y);
        }
        return c;
    }
};

// Straight-alpha source-over of `src` (its own alpha ignored) with alpha `a` in 1/65536 (1..65536)
// on a run of pixels.
void BlendRun(Color32* p, int n, Color32 src, uint32_t a, bool replace) {
    const Color32 full(src.r, src.g, src.b, uint8_t((a * 255 + 32768) >> 16));
    if (replace || a >= 65536) {
        FillPixels(p, size_t(n), full);
        return;
    }
    const uint32_t ia = 65536 - a;
    const uint32_t sr = src.r * a + 32768, sg = src.g * a + 32768, sb = src.b * a + 32768;
    for (int i = 0; i < n; ++i) {
        Color32& d = p[i];
        if (d.a == 255) {
            d.r = uint8_t((sr + d.r * ia) >> 16);
            d.g = uint8_t((sg + d.g * ia) >> 16);
            d.b = uint8_t((sb + d.b * ia) >> 16);
        } else if (d.a == 0) {
            d = full;
        } else {
            const uint32_t da = d.a * ia / 255, oa = a + da;
            d.r = uint8_t((src.r * a + d.r * da + oa / 2) / oa);
            d.g = uint8_t((src.g * a + d.g * da + oa / 2) / oa);
            d.b = uint8_t((src.b * a + d.b * da + oa / 2) / oa);
            d.a = uint8_t((oa * 255 + 32768) >> 16);
        }
    }
}


// One pixel of straight-alpha source-over: colour (r, g, b) in 0..255 with alpha `a` in 1/65536.
inline void BlendPixel(Color32& d, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool replace) {
    if (replace || a >= 65536 || d.a == 0) {
        d = Color32(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t((a * 255 + 32768) >> 16));
        return;
    }
    if (a == 0) return;
    const uint32_t ia = 65536 - a;
    if (d.a == 255) {
        d.r = uint8_t((r * a + d.r * ia + 32768) >> 16);
        d.g = uint8_t((g * a + d.g * ia + 32768) >> 16);
        d.b = uint8_t((b * a + d.b * ia + 32768) >> 16);
        return;
    }
    const uint32_t da = d.a * ia / 255, oa = a + da;
    d.r = uint8_t((r * a + d.r * da + oa / 2) / oa);
    d.g = uint8_t((g * a + d.g * da + oa / 2) / oa);
    d.b = uint8_t((b * a + d.b * da + oa / 2) / oa);
    d.a = uint8_t((oa * 255 + 32768) >> 16);
}

// How a non-uniform paint is evaluated along a run, in integers where it matters: vertex
// colours as planes over the pixel grid (what barycentric interpolation is), texture
// coordinates as texel positions stepped per pixel.
struct Shade {
    bool perVertex = false;
    float c0[4] = {0, 0, 0, 0}, cx[4] = {0, 0, 0, 0}, cy[4] = {0, 0, 0, 0};  // 0..255 per channel
    uint32_t base[4] = {256, 256, 256, 256};  // the uniform colour (tint applied), 0..256 scale
    const Texture* texture = nullptr;
    bool point = false;
    // Texel position (bilinear: already less half a texel) at pixel (px, py):
    // (u0 + ux px + uy py, v0 + vx px + vy py).
    float u0 = 0, ux = 0, uy = 0, v0 = 0, vx = 0, vy = 0;
};

inline uint32_t Scale256(float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 256.0f + 0.5f); }

Shade MakeShade(const Paint& paint) {
    Shade s;
    for (int k = 0; k < 4; ++k) s.base[k] = Scale256((&paint.base.r)[k]);
    if (paint.perVertex) {
        const Vector2 t0 = paint.t0, t1 = paint.t1, t2 = paint.t2;
        const float d = (t1.y - t2.y) * (t0.x - t2.x) + (t2.x - t1.x) * (t0.y - t2.y);
        s.perVertex = true;
        for (int k = 0; k < 4; ++k) {
            const float a = (&paint.c0.r)[k] * 255.0f, b = (&paint.c1.r)[k] * 255.0f, c = (&paint.c2.r)[k] * 255.0f;
            if (d == 0) {
                s.c0[k] = a;
                continue;
            }
            // colour = a w0 + b w1 + c (1 - w0 - w1), w0 and w1 affine in the pixel position.
            const float w0x = (t1.y - t2.y) / d, w0y = (t2.x - t1.x) / d;
            const float w1x = (t2.y - t0.y) / d, w1y = (t0.x - t2.x) / d;
            const float w0c = -(w0x * t2.x + w0y * t2.y), w1c = -(w1x * t2.x + w1y * t2.y);
            s.cx[k] = (a - c) * w0x + (b - c) * w1x;
            s.cy[k] = (a - c) * w0y + (b - c) * w1y;
            s.c0[k] = c + (a - c) * w0c + (b - c) * w1c;
        }
    }
    if (paint.texture && paint.texture->width() > 0 && paint.texture->height() > 0 &&
        paint.texture->wrapMode == TextureWrapMode::Clamp) {
        const Texture& t = *paint.texture;
        const float w = float(t.width()), h = float(t.height());
        const Affine2D& m = paint.pixelToUv;
        s.texture = &t;
        s.point = t.filterMode == FilterMode::Point;
        const float half = s.point ? 0.0f : 0.5f;
        s.ux = m.m00 * w;
        s.uy = m.m01 * w;
        s.u0 = m.m02 * w - half;
        s.vx = m.m10 * h;
        s.vy = m.m11 * h;
        s.v0 = m.m12 * h - half;
    }
    return s;
}

// The bilinear mix of four texels with weights `wt` (summing to 65536), premultiplied as
// Texture::Sample mixes: straight colour out in 0..255; false (and transparent black) when
// all four are transparent.
[[gnu::always_inline]] inline bool MixTexels(const Color32 q[4], const uint32_t wt[4], uint32_t out[4]) {
    if ((q[0].a & q[1].a & q[2].a & q[3].a) == 255) {
        out[0] = (wt[0] * q[0].r + wt[1] * q[1].r + wt[2] * q[2].r + wt[3] * q[3].r + 32768) >> 16;
        out[1] = (wt[0] * q[0].g + wt[1] * q[1].g + wt[2] * q[2].g + wt[3] * q[3].g + 32768) >> 16;
        out[2] = (wt[0] * q[0].b + wt[1] * q[1].b + wt[2] * q[2].b + wt[3] * q[3].b + 32768) >> 16;
        out[3] = 255;
        return true;
    }
    uint64_t acc[3] = {0, 0, 0}, a = 0;
    for (int k = 0; k < 4; ++k) {
        const uint64_t wa = uint64_t(wt[k]) * q[k].a;
        a += wa;
        acc[0] += wa * q[k].r;
        acc[1] += wa * q[k].g;
        acc[2] += wa * q[k].b;
    }
    if (a == 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return false;
    }
    for (int k = 0; k < 3; ++k) out[k] = uint32_t((acc[k] + a / 2) / a);
    out[3] = uint32_t((a + 32768) >> 16);
    return true;
}

// Bilinear (premultiplied, as Texture::Sample) or point sample of a clamped texture at texel
// position (fx, fy), straight colour out in 0..255.
inline void SampleTexel(const Texture& t, bool point, float fx, float fy, uint32_t out[4]) {
    const int w = t.width(), h = t.height();
    const Color32* px = t.data();
    // Far outside, only the edge matters; keeps the conversions in range.
    fx = std::clamp(fx, -2.0f, float(w) + 1.0f);
    fy = std::clamp(fy, -2.0f, float(h) + 1.0f);
    if (point) {
        const int x = std::clamp(int(std::floor(fx)), 0, w - 1), y = std::clamp(int(std::floor(fy)), 0, h - 1);
        const Color32 c = px[size_t(y) * size_t(w) + size_t(x)];
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
        return;
    }
    const float x0f = std::floor(fx), y0f = std::floor(fy);
    const uint32_t tx = uint32_t((fx - x0f) * 256.0f + 0.5f), ty = uint32_t((fy - y0f) * 256.0f + 0.5f);
    const int xi = int(x0f), yi = int(y0f);
    const int x0 = std::clamp(xi, 0, w - 1), x1 = std::clamp(xi + 1, 0, w - 1);
    const int y0 = std::clamp(yi, 0, h - 1), y1 = std::clamp(yi + 1, 0, h - 1);
    const Color32 c[4] = {px[size_t(y0) * size_t(w) + size_t(x0)], px[size_t(y0) * size_t(w) + size_t(x1)],
                          px[size_t(y1) * size_t(w) + size_t(x0)], px[size_t(y1) * size_t(w) + size_t(x1)]};
    const uint32_t wt[4] = {(256 - tx) * (256 - ty), tx * (256 - ty), (256 - tx) * ty, tx * ty};  // sum 65536
    MixTexels(c, wt, out);
}

// A run of `n` pixels of coverage `c` (0..256) painted with a non-uniform paint, or under a
// mask: `lx`, `ly` in the coverage window (where the paint is evaluated), `x`, `y` on the target.
// The pixels [first, end) of a run of `n` whose texel positions f(i) = f0 + df i (both axes) lie
// where a bilinear sample needs no clamping: 0 <= f < size - 1, a pixel of margin kept at each
// end for the rounding of the fixed-point steps. Empty (first >= end) when there are none.
void InsideTexels(float fx0, float dfx, float fy0, float dfy, float wmax, float hmax, int n, int& first, int& end) {
    float lo = 0, hi = float(n - 1);
    auto keep = [&](float f0, float df, float most) {
        // 0 <= f0 + df i < most
        if (df == 0) {
            if (!(f0 >= 0 && f0 < most)) hi = -1;
            return;
        }
        const float a = (0 - f0) / df, b = (most - f0) / df;
        lo = std::max(lo, std::min(a, b));
        hi = std::min(hi, std::max(a, b));
    };
    keep(fx0, dfx, wmax);
    keep(fy0, dfy, hmax);
    if (!(lo <= hi)) {
        first = end = 0;
        return;
    }
    first = int(std::ceil(lo)) + 1;
    end = int(std::floor(hi));  // the last inside pixel, less one
    if (end < first) first = end = 0;
}

void PaintRun(Color32* out, int lx, int ly, int n, int c, int x, int y, const Paint& paint, const Shade& shade,
              const Texture* mask, bool replace, bool split = true) {
    const Color32* maskRow = nullptr;
    int maskEnd = 0;
    if (mask) {
        if (y >= mask->height()) return;
        maskRow = mask->data() + size_t(y) * size_t(mask->width());
        maskEnd = mask->width();
    }
    const float py = float(ly) + 0.5f;
    float px = float(lx) + 0.5f;
    if (shade.perVertex && !paint.texture && !maskRow) {
        // Vertex colours alone (gradients): each channel stepped in 16.16 fixed point along the
        // run, clamped only when the run leaves 0..255 (it is linear, so its ends tell).
        int32_t cur[4], step[4];
        bool inside = true;
        for (int k = 0; k < 4; ++k) {
            const float v0 = shade.c0[k] + shade.cx[k] * px + shade.cy[k] * py;
            const float v1 = v0 + shade.cx[k] * float(n - 1);
            inside = inside && v0 >= 0 && v0 <= 255 && v1 >= 0 && v1 <= 255;
            cur[k] = int32_t(std::clamp(v0, -1e6f, 1e6f) * 65536.0f + 32768.0f);
            step[k] = int32_t(std::clamp(shade.cx[k], -1e4f, 1e4f) * 65536.0f);
        }
        if (inside && step[0] == 0 && step[1] == 0 && step[2] == 0 && step[3] == 0) {
            // Constant along the row (a vertical gradient): one colour for the run.
            const uint32_t r = (uint32_t(cur[0] >> 16) * shade.base[0] + 128) >> 8;
            const uint32_t g = (uint32_t(cur[1] >> 16) * shade.base[1] + 128) >> 8;
            const uint32_t b = (uint32_t(cur[2] >> 16) * shade.base[2] + 128) >> 8;
            const uint32_t al = (uint32_t(cur[3] >> 16) * shade.base[3] + 128) >> 8;
            const uint32_t a = uint32_t((uint64_t(uint32_t(c) * al) * 16843009u + (1u << 23)) >> 24);
            if (a > 0 || replace) BlendRun(out, n, Color32(uint8_t(r), uint8_t(g), uint8_t(b)), std::min<uint32_t>(a, 65536), replace);
            return;
        }
        if (inside) {
            for (int i = 0; i < n; ++i) {
                const uint32_t r = (uint32_t(cur[0] >> 16) * shade.base[0] + 128) >> 8;
                const uint32_t g = (uint32_t(cur[1] >> 16) * shade.base[1] + 128) >> 8;
                const uint32_t b = (uint32_t(cur[2] >> 16) * shade.base[2] + 128) >> 8;
                const uint32_t al = (uint32_t(cur[3] >> 16) * shade.base[3] + 128) >> 8;
                for (int k = 0; k < 4; ++k) cur[k] += step[k];
                const uint32_t a = uint32_t((uint64_t(uint32_t(c) * al) * 16843009u + (1u << 23)) >> 24);
                if (a == 0 && !replace) continue;
                BlendPixel(out[i], r, g, b, std::min<uint32_t>(a, 65536), replace);
            }
            return;
        }
    }
    if (shade.texture && !shade.perVertex && !shade.point) {
        // A texture alone (sprites, glyphs, the fill picture): when every sample of the run
        // falls inside the texture, texel positions step in 16.16 fixed point with no clamping.
        const Texture& t = *shade.texture;
        const int tw = t.width(), th = t.height();
        const float fx0 = shade.u0 + shade.ux * px + shade.uy * py, fy0 = shade.v0 + shade.vx * px + shade.vy * py;
        const float fx1 = fx0 + shade.ux * float(n - 1), fy1 = fy0 + shade.vx * float(n - 1);
        const float wmax = float(tw - 1), hmax = float(th - 1);
        const bool inside = fx0 >= 0 && fx1 >= 0 && fy0 >= 0 && fy1 >= 0 && fx0 < wmax && fx1 < wmax && fy0 < hmax && fy1 < hmax;
        if (!inside && split && n > 8) {
            // A run whose ends sample the texture's border (a quad over the whole texture): its
            // middle takes the fast loop, its ends the general one.
            int first = 0, end = 0;
            InsideTexels(fx0, shade.ux, fy0, shade.vx, wmax, hmax, n, first, end);
            if (end > first) {
                PaintRun(out, lx, ly, first, c, x, y, paint, shade, mask, replace, false);
                PaintRun(out + first, lx + first, ly, end - first, c, x + first, y, paint, shade, mask, replace, false);
                PaintRun(out + end, lx + end, ly, n - end, c, x + end, y, paint, shade, mask, replace, false);
                return;
            }
        }
        if (inside) {
            const Color32* tex = t.data();
            int32_t fx = int32_t(fx0 * 65536.0f), fy = int32_t(fy0 * 65536.0f);
            const int32_t dfx = int32_t(shade.ux * 65536.0f), dfy = int32_t(shade.vx * 65536.0f);
            const uint32_t* base = shade.base;
            for (int i = 0; i < n; ++i, fx += dfx, fy += dfy) {
                uint32_t cov = uint32_t(c);
                if (maskRow) {
                    const int mx = x + i;
                    if (mx >= maskEnd) break;
                    const uint32_t m = maskRow[mx].a;
                    if (m == 0) continue;
                    cov = (cov * m * 257 + 32768) >> 16;
                }
                // Clamped again in fixed point: the stepped position may creep past the last
                // texel by a rounding step.
                const int xi = std::clamp(fx >> 16, 0, tw - 2), yi = std::clamp(fy >> 16, 0, th - 2);
                const uint32_t tx = uint32_t(fx >> 8) & 255u, ty = uint32_t(fy >> 8) & 255u;
                const Color32* p0 = tex + size_t(yi) * size_t(tw) + size_t(xi);
                const Color32* p1 = p0 + tw;
                const Color32 q[4] = {p0[0], p0[1], p1[0], p1[1]};
                if ((q[0].a | q[1].a | q[2].a | q[3].a) == 0 && !replace) continue;  // nothing there yet
                const uint32_t wt[4] = {(256 - tx) * (256 - ty), tx * (256 - ty), (256 - tx) * ty, tx * ty};
                uint32_t col[4];
                if (!MixTexels(q, wt, col)) {
                    if (replace) BlendPixel(out[i], 0, 0, 0, 0, true);
                    continue;
                }
                // Channel by channel in registers: a vector read of the four just written one by
                // one would wait on the stores.
                const uint32_t r = (col[0] * base[0] + 128) >> 8, g = (col[1] * base[1] + 128) >> 8;
                const uint32_t b = (col[2] * base[2] + 128) >> 8, al = (col[3] * base[3] + 128) >> 8;
                const uint32_t a = uint32_t((uint64_t(cov * al) * 16843009u + (1u << 23)) >> 24);
                if (a == 0 && !replace) continue;
                BlendPixel(out[i], r, g, b, std::min<uint32_t>(a, 65536), replace);
            }
            return;
        }
    }
    for (int i = 0; i < n; ++i, px += 1.0f) {
        uint32_t cov = uint32_t(c);  // 0..256
        if (maskRow) {
            const int mx = x + i;
            if (mx >= maskEnd) break;
            const uint32_t m = maskRow[mx].a;
            if (m == 0) continue;
            cov = (cov * m * 257 + 32768) >> 16;  // m / 255 in 0..256
        }
        uint32_t col[4];
        if (paint.texture && !shade.texture) {
            // A texture the integer sampler does not take (repeating): the general path.
            const Color k = paint.At(px, py);
            col[0] = ToByte(k.r * 255.0f);
            col[1] = ToByte(k.g * 255.0f);
            col[2] = ToByte(k.b * 255.0f);
            col[3] = ToByte(std::clamp(k.a, 0.0f, 1.0f) * 255.0f);
        } else {
            for (int k = 0; k < 4; ++k) {
                const uint32_t v = shade.perVertex
                                       ? uint32_t(std::clamp(shade.c0[k] + shade.cx[k] * px + shade.cy[k] * py, 0.0f, 255.0f) + 0.5f)
                                       : 255u;
                col[k] = (v * shade.base[k] + 128) >> 8;
            }
            if (shade.texture) {
                uint32_t t[4];
                SampleTexel(*shade.texture, shade.point, shade.u0 + shade.ux * px + shade.uy * py,
                            shade.v0 + shade.vx * px + shade.vy * py, t);
                for (int k = 0; k < 4; ++k) col[k] = (col[k] * t[k] * 257 + 32768) >> 16;
            }
        }
        // cov x alpha / (256 x 255) in 1/65536: 256 x 255 gives exactly 65536.
        const uint32_t a = uint32_t((uint64_t(cov * col[3]) * 16843009u + (1u << 23)) >> 24);
        if (a == 0 && !replace) continue;
        BlendPixel(out[i], col[0], col[1], col[2], std::min<uint32_t>(a, 65536), replace);
    }
}

// The part of the target a draw may change: the target cut to the clip box. Coverage is
// gathered on a grid of this window's size, geometry shifted by (-x, -y), so rows above and
// below it are dropped and columns left of it count only as cover.
struct Window {
    int x = 0, y = 0, width = 0, height = 0;
    bool empty() const { return width <= 0 || height <= 0; }
};

Window WindowOf(const Texture& target, const RasterParams& params) {
    PixelRect r{0, 0, target.width(), target.height()};
    if (params.clip) r = r.Intersect(*params.clip);
    if (r.empty()) return {};
    return {r.x, r.y, r.width, r.height};
}

// Blends the coverage gathered in t_cov onto the target, painted with `paint` (whose pixel
// positions are the window's).
void Composite(Texture& target, const Window& win, const Paint& paint, bool evenOdd, const RasterParams& params) {
    ScanlineCoverage& cov = t_cov;
    if (cov.empty()) return;
    const int tw = target.width();
    const int ox = win.x, oy = win.y;
    // The dirty rectangle is widened row by row below; MutableData only marks it.
    int lx = tw, ly = target.height(), hx = 0, hy = 0;
    Color32* px = target.MutableData({});
    const bool uniform = !paint.texture && !paint.perVertex;
    const Color32 src(ToByte(paint.base.r * 255.0f), ToByte(paint.base.g * 255.0f), ToByte(paint.base.b * 255.0f), 255);
    const float alpha = std::clamp(paint.base.a, 0.0f, 1.0f);
    const uint32_t srcA = uint32_t(std::lround(alpha * 65536.0f));  // 0..65536
    const Texture* mask = params.mask;
    const bool aa = params.antialias, replace = params.replace;
    const Shade shade = uniform && !mask ? Shade{} : MakeShade(paint);
    const auto rowHint = [&](int y, int x) {
        __builtin_prefetch(px + size_t(y + oy) * size_t(tw) + size_t(x + ox), 1);
    };
    if (uniform && !mask && aa && !replace) {
        // One colour blended over: the commonest layer, its span code small enough to sit inside
        // the sweep's loop.
        const uint32_t packed = src.Packed();
        const ScanlineCoverage::Box box = cov.SweepBounds();
        Color32* const origin = px + size_t(oy) * size_t(tw) + size_t(ox);
        cov.Sweep(evenOdd, [&](int ly0, int lx0, int n, int c) {
            Color32* out = origin + size_t(ly0) * size_t(tw) + size_t(lx0);
            const uint32_t a = (srcA * uint32_t(c) + 128) >> 8;  // c is 0..256
            if (a >= 65536) {
                if (n >= 16) {
                    FillPixels(out, size_t(n), src);
                } else {
                    auto* w = reinterpret_cast<uint32_t*>(out);
                    for (int i = 0; i < n; ++i) w[i] = packed;
                }
                return;
            }
            if (a == 0) return;
            if (n == 1) BlendPixel(*out, src.r, src.g, src.b, a, false);  // an edge pixel
            else BlendRun(out, n, src, a, false);
        }, rowHint);
        // What may have changed, marked once rather than span by span.
        if (box.x1 > box.x0 && box.y1 > box.y0) target.MutableData({box.x0 + ox, box.y0 + oy, box.x1 - box.x0, box.y1 - box.y0});
        return;
    }
    cov.Sweep(evenOdd, [&](int ly0, int lx0, int n, int c) {
        if (!aa) c = c >= 128 ? 256 : 0;
        if (c == 0) return;
        const int x = lx0 + ox, y = ly0 + oy;
        lx = std::min(lx, x);
        hx = std::max(hx, x + n);
        ly = std::min(ly, y);
        hy = std::max(hy, y + 1);
        Color32* out = px + size_t(y) * size_t(tw) + size_t(x);

        if (uniform && !mask) {
            const uint32_t a = (srcA * uint32_t(c) + 128) >> 8;  // c is 0..256
            if (a == 0 && !replace) return;
            if (n == 1) BlendPixel(*out, src.r, src.g, src.b, a, replace);  // an edge pixel
            else BlendRun(out, n, src, a, replace);
            return;
        }
        PaintRun(out, lx0, ly0, n, c, x, y, paint, shade, mask, replace);
    }, rowHint);
    if (hx > lx && hy > ly) target.MutableData({lx, ly, hx - lx, hy - ly});
}

// Widens the box (x0, y0) .. (x1, y1) to hold `p`; a non-finite point is left out (its edges
// are dropped).
inline void Widen(float& x0, float& y0, float& x1, float& y1, Vector2 p) {
    if (!Finite(p)) return;
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
}

// Starts `cov` on the window with the box (x0, y0) .. (x1, y1), in window pixels, and a pixel
// of margin as its promise.
void BeginInBox(ScanlineCoverage& cov, const Window& win, float x0, float y0, float x1, float y1) {
    const float w = float(win.width), h = float(win.height);
    // Clamped while still floats: far-away geometry must not overflow the conversion.
    auto clampTo = [](float v, float most) { return int(std::clamp(v, -1.0f, most + 1)); };
    cov.BeginBox(win.width, win.height, clampTo(std::floor(x0) - 1, w), clampTo(std::floor(y0) - 1, h),
                 clampTo(std::ceil(x1) + 1, w), clampTo(std::ceil(y1) + 1, h));
}

// Starts `cov` on the target with the pixel box of `n` points (mapped by m, when given) as its
// promise, with a pixel of margin; non-finite points are left out (their edges are dropped).
void BeginAround(ScanlineCoverage& cov, const Window& win, const Vector2* pts, const uint32_t* index, size_t n,
                 const float* m) {
    float lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY;
    for (size_t k = 0; k < n; ++k) {
        Vector2 p = pts[index ? index[k] : k];
        if (m) p = {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
        Widen(lx, ly, hx, hy, p);
    }
    if (!(lx <= hx && ly <= hy)) {
        cov.Begin(win.width, win.height);
        return;
    }
    BeginInBox(cov, win, lx, ly, hx, hy);
}

// Adds a triangle turned counter-clockwise, so that every triangle of a layer winds +1 inside:
// shared edges of neighbours then cancel and overlaps count once under the nonzero rule.
void AddTriangle(ScanlineCoverage& cov, Vector2 a, Vector2 b, Vector2 c) {
    if (!Finite(a) || !Finite(b) || !Finite(c)) return;
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (area == 0) return;
    if (area < 0) std::swap(b, c);
    static constexpr float kIdentity[6] = {1, 0, 0, 0, 1, 0};
    const Vector2 tri[3] = {a, b, c};
    cov.AddPolygon(tri, 3, kIdentity);
}


// The triangles of one layer, all turned counter-clockwise, as their outline: an edge that two
// triangles share by vertex index is walked once each way, and the two walks cancel exactly, so
// only the edges whose turns do not cancel are added (as many times as they remain). The
// coverage is the same as adding every triangle; a triangulated region costs its outline, not
// every inner edge.
thread_local std::vector<uint64_t> t_edges;
void AddLayerOutline(ScanlineCoverage& cov, const std::vector<Vector2>& pts, const uint32_t* index, uint32_t count) {
    std::vector<uint64_t>& edges = t_edges;
    edges.clear();
    // Key: the lower vertex index above the higher, the direction in the lowest bit.
    auto push = [&](uint32_t a, uint32_t b) {
        edges.push_back(a < b ? (uint64_t(a) << 33 | uint64_t(b) << 1) : (uint64_t(b) << 33 | uint64_t(a) << 1 | 1));
    };
    for (uint32_t k = 0; k + 3 <= count; k += 3) {
        uint32_t i0 = index[k], i1 = index[k + 1], i2 = index[k + 2];
        const Vector2 a = pts[i0], b = pts[i1], c = pts[i2];
        if (!Finite(a) || !Finite(b) || !Finite(c)) continue;
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (area == 0) continue;
        if (area < 0) std::swap(i1, i2);
        push(i0, i1);
        push(i1, i2);
        push(i2, i0);
    }
    std::sort(edges.begin(), edges.end());
    for (size_t i = 0; i < edges.size();) {
        const uint64_t key = edges[i] >> 1;
        int net = 0;
        for (; i < edges.size() && edges[i] >> 1 == key; ++i) net += (edges[i] & 1) ? -1 : 1;
        if (net == 0) continue;
        const uint32_t lo = uint32_t(key >> 32), hi = uint32_t(key & 0xffffffffu);
        const Vector2 p = pts[net > 0 ? lo : hi], q = pts[net > 0 ? hi : lo];
        for (int n = std::abs(net); n > 0; --n) cov.AddSegment(p, q);
    }
}

// The affine map from pixel positions to texture coordinates that the first non-degenerate
// triangle of the range defines. Texture coordinates of the meshes built here are affine in
// position across a whole layer (quads, pattern fills), so one triangle fixes it.
bool UvMapping(const std::vector<Vector2>& pts, const Mesh& mesh, uint32_t first, uint32_t count, Affine2D& out) {
    for (uint32_t k = first; k + 2 < first + count + 0; k += 3) {
        const uint32_t i0 = mesh.indices[k], i1 = mesh.indices[k + 1], i2 = mesh.indices[k + 2];
        const Vector2 p0 = pts[i0], p1 = pts[i1], p2 = pts[i2];
        const float det = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
        if (std::fabs(det) < 1e-9f) continue;
        const Affine2D P{p1.x - p0.x, p2.x - p0.x, p0.x, p1.y - p0.y, p2.y - p0.y, p0.y};
        const Vector2 u0 = mesh.uvs[i0], u1 = mesh.uvs[i1], u2 = mesh.uvs[i2];
        const Affine2D U{u1.x - u0.x, u2.x - u0.x, u0.x, u1.y - u0.y, u2.y - u0.y, u0.y};
        out = U * P.Inverse();
        return true;
    }
    return false;
}

void DrawRange(Texture& target, const Window& win, const Mesh& mesh, const std::vector<Vector2>& pts, uint32_t first,
               uint32_t count, const Texture* texture, const RasterParams& params) {
    if (count < 3) return;
    const bool textured = texture && texture->width() > 0 && mesh.uvs.size() == mesh.vertices.size();
    bool uniform = true;
    const Color32 c0 = mesh.colors.empty() ? Color32(255, 255, 255, 255) : mesh.colors[mesh.indices[first]];
    if (!mesh.colors.empty()) {
        for (uint32_t k = first; k < first + count && uniform; ++k) uniform = mesh.colors[mesh.indices[k]] == c0;
    }
    ScanlineCoverage& cov = t_cov;
    if (!uniform) {
        // Vertex colours vary: each triangle is its own layer with interpolated colour.
        for (uint32_t k = first; k + 3 <= first + count; k += 3) {
            Paint paint;
            paint.base = params.tint;
            paint.perVertex = true;
            paint.t0 = pts[mesh.indices[k]];
            paint.t1 = pts[mesh.indices[k + 1]];
            paint.t2 = pts[mesh.indices[k + 2]];
            paint.c0 = Color(mesh.colors[mesh.indices[k]]);
            paint.c1 = Color(mesh.colors[mesh.indices[k + 1]]);
            paint.c2 = Color(mesh.colors[mesh.indices[k + 2]]);
            if (textured && UvMapping(pts, mesh, k, 3, paint.pixelToUv)) paint.texture = texture;
            // Sparse: a triangle's three edges make few cells, where a dense box would be read
            // whole for each triangle of a fan.
            cov.Begin(win.width, win.height);
            AddTriangle(cov, paint.t0, paint.t1, paint.t2);
            Composite(target, win, paint, false, params);
        }
        return;
    }
    Paint paint;
    paint.base = Color(c0) * params.tint;
    if (paint.base.a <= 0 && !params.replace) return;
    if (textured && UvMapping(pts, mesh, first, count, paint.pixelToUv)) paint.texture = texture;
    BeginAround(cov, win, pts.data(), mesh.indices.data() + first, count, nullptr);
    if (count >= 12) AddLayerOutline(cov, pts, mesh.indices.data() + first, count);
    else
        for (uint32_t k = first; k + 3 <= first + count; k += 3)
            AddTriangle(cov, pts[mesh.indices[k]], pts[mesh.indices[k + 1]], pts[mesh.indices[k + 2]]);
    Composite(target, win, paint, false, params);
}

}  // namespace

void SoftwareRasterizer::DrawMesh(Texture& target, const Mesh& mesh, const Affine2D& worldToPixel,
                                  const Texture* texture, const RasterParams& params) {
    if (mesh.indices.empty()) return;
    const Window win = WindowOf(target, params);
    if (win.empty()) return;
    // Positions in the window's pixels.
    Affine2D toWindow = worldToPixel;
    toWindow.m02 -= float(win.x);
    toWindow.m12 -= float(win.y);
    std::vector<Vector2>& pts = t_points;
    pts.resize(mesh.vertices.size());
    for (size_t i = 0; i < pts.size(); ++i) pts[i] = toWindow.MultiplyPoint(mesh.vertices[i]);
    // Indices that point past the vertices would read garbage: such a mesh is refused whole.
    for (uint32_t i : mesh.indices)
        if (i >= pts.size()) return;
    if (!mesh.colors.empty() && mesh.colors.size() != mesh.vertices.size()) return;
    const uint32_t total = uint32_t(mesh.indices.size() / 3 * 3);
    if (mesh.layers.empty()) {
        DrawRange(target, win, mesh, pts, 0, total, texture, params);
        return;
    }
    for (const MeshLayer& layer : mesh.layers) {
        if (layer.fringe) continue;
        const uint32_t first = std::min(layer.firstIndex / 3 * 3, total);
        const uint32_t count = std::min(layer.indexCount / 3 * 3, total - first);
        DrawRange(target, win, mesh, pts, first, count, texture, params);
    }
}

void SoftwareRasterizer::DrawSprite(Texture& target, const Sprite& sprite, const Affine2D& worldToPixel,
                                    const RasterParams& params) {
    DrawMesh(target, sprite.mesh(), worldToPixel, sprite.texture().get(), params);
}

void SoftwareRasterizer::DrawTexturedQuad(Texture& target, const Texture& texture, const Rect& worldRect,
                                          const Affine2D& worldToPixel, const RasterParams& params) {
    Mesh quad;
    const float x0 = worldRect.x, y0 = worldRect.y, x1 = worldRect.xMax(), y1 = worldRect.yMax();
    quad.vertices = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    quad.colors.assign(4, Color32(255, 255, 255, 255));
    quad.uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    quad.indices = {0, 1, 2, 0, 2, 3};
    DrawMesh(target, quad, worldToPixel, &texture, params);
}

void PathOutline::Clear() {
    points.clear();
    ends.clear();
}

void PathOutline::CloseContour() {
    const uint32_t start = ends.empty() ? 0 : ends.back();
    if (points.size() >= start + 3) ends.push_back(uint32_t(points.size()));
    else points.resize(start);
}

void SoftwareRasterizer::FillOutline(Texture& target, const PathOutline& outline, const Affine2D& worldToPixel,
                                     bool evenOdd, Color color, const RasterParams& params) {
    if (outline.ends.empty()) return;
    const Window win = WindowOf(target, params);
    if (win.empty()) return;
    Paint paint;
    paint.base = color * params.tint;
    if (paint.base.a <= 0 && !params.replace) return;
    ScanlineCoverage& cov = t_cov;
    const Affine2D& t = worldToPixel;
    const float m[6] = {t.m00, t.m01, t.m02 - float(win.x), t.m10, t.m11, t.m12 - float(win.y)};
    BeginAround(cov, win, outline.points.data(), nullptr, std::min<size_t>(outline.points.size(), outline.ends.back()),
                m);
    uint32_t start = 0;
    for (uint32_t end : outline.ends) {
        if (end > outline.points.size() || end < start) break;
        cov.AddPolygon(outline.points.data() + start, end - start, m);
        start = end;
    }
    Composite(target, win, paint, evenOdd, params);
}

namespace {
// Rows a band: its pixels (1080 wide: 138 KB) and its coverage cells stay within a core's L2.
constexpr int kBandRows = 32;
// Edges a chunk: enough to make skipping cheap, few enough that a band reads little it skips.
constexpr uint32_t kChunkEdges = 16;

}  // namespace

void LayerBatch::Clear() {
    points_.clear();
    chunks_.clear();
    items_.clear();
    meshes_.clear();
    covers_.clear();
}

void LayerBatch::AddOutline(const PathOutline& outline, const Affine2D& worldToPixel, bool evenOdd, Color color) {
    if (outline.ends.empty()) return;
    Item item{INFINITY, INFINITY, -INFINITY, -INFINITY, color, evenOdd, -1, uint32_t(chunks_.size()), 0};
    const Affine2D& m = worldToPixel;
    uint32_t start = 0;
    for (uint32_t end : outline.ends) {
        if (end > outline.points.size() || end < start) break;
        const uint32_t base = uint32_t(points_.size()), n = end - start;
        points_.resize(points_.size() + n);
        Vector2* out = points_.data() + base;
        const Vector2* in = outline.points.data() + start;
        for (uint32_t k = 0; k < n; ++k) {
            const Vector2 p = in[k];
            const Vector2 q(m.m00 * p.x + m.m01 * p.y + m.m02, m.m10 * p.x + m.m11 * p.y + m.m12);
            out[k] = q;
            Widen(item.x0, item.y0, item.x1, item.y1, q);
        }
        // The rows each chunk's points span (NaN never enters: the comparisons are false).
        for (uint32_t c = 0; c < n; c += kChunkEdges) {
            const uint32_t last = std::min(n, c + kChunkEdges);
            const uint32_t prev = c == 0 ? n - 1 : c - 1;
            float lo = INFINITY, hi = -INFINITY;
            const float py = out[prev].y;
            lo = py < lo ? py : lo;
            hi = py > hi ? py : hi;
            for (uint32_t k = c; k < last; ++k) {
                const float y = out[k].y;
                lo = y < lo ? y : lo;
                hi = y > hi ? y : hi;
            }
            chunks_.push_back({base + c, base + last, base + prev, lo, hi});
        }
        start = end;
    }
    item.endChunk = uint32_t(chunks_.size());
    if (!(item.endChunk > item.firstChunk && item.x0 <= item.x1)) return;
    // One contour of four corners on two columns and two rows: a rectangle.
    if (color.a >= 1 && outline.ends.size() == 1 && outline.ends[0] == 4 && points_.size() >= 4) {
        const Vector2* q = points_.data() + points_.size() - 4;
        auto on = [&](float v, float a, float b) { return v == a || v == b; };
        bool rect = Finite(q[0]) && Finite(q[2]);
        for (int k = 0; k < 4 && rect; ++k)
            rect = on(q[k].x, item.x0, item.x1) && on(q[k].y, item.y0, item.y1) &&
                   (q[k].x == q[(k + 1) % 4].x) != (q[k].y == q[(k + 1) % 4].y);
        if (rect) covers_.push_back(uint32_t(items_.size()));
    }
    items_.push_back(item);
}

void LayerBatch::AddMesh(Mesh mesh, std::shared_ptr<const Texture> texture, const Affine2D& worldToPixel) {
    if (mesh.indices.empty()) return;
    Item item{INFINITY, INFINITY, -INFINITY, -INFINITY, Color::white(), false, int32_t(meshes_.size()), 0, 0};
    for (const Vector2& v : mesh.vertices) {
        Widen(item.x0, item.y0, item.x1, item.y1, worldToPixel.MultiplyPoint(v));
    }
    if (!(item.x0 <= item.x1)) return;
    meshes_.push_back({std::make_shared<const Mesh>(std::move(mesh)), std::move(texture), worldToPixel});
    items_.push_back(item);
}

void SoftwareRasterizer::DrawBatch(Texture& target, const LayerBatch& batch, std::optional<Color32> clearTo,
                                   const RasterParams& params) {
    const Window full = WindowOf(target, params);
    if (full.empty()) return;
    ScanlineCoverage& cov = t_cov;
    // The layers each band reaches, in painting order (a pixel of margin for the antialiased
    // edge): a band then visits its own layers only.
    const int bands = (full.height + kBandRows - 1) / kBandRows;
    thread_local std::vector<uint32_t> t_bandStart, t_bandItems;
    std::vector<uint32_t>& start = t_bandStart;
    std::vector<uint32_t>& bandItems = t_bandItems;
    start.assign(size_t(bands) + 1, 0);
    const float left = float(full.x) - 1, right = float(full.x + full.width) + 1;
    auto bandRange = [&](const LayerBatch::Item& item, int& b0, int& b1) {
        b0 = 0;
        b1 = -1;
        if (item.x1 < left || item.x0 > right) return;
        const float lo = (item.y0 - 1 - float(full.y)) / float(kBandRows), hi = (item.y1 + 1 - float(full.y)) / float(kBandRows);
        if (!(hi >= 0) || !(lo < float(bands))) return;
        b0 = std::max(0, int(std::floor(lo)));
        b1 = std::min(bands - 1, int(std::floor(hi)));
    };
    for (const LayerBatch::Item& item : batch.items_) {
        int b0, b1;
        bandRange(item, b0, b1);
        for (int b = b0; b <= b1; ++b) ++start[size_t(b) + 1];
    }
    for (int b = 0; b < bands; ++b) start[size_t(b) + 1] += start[size_t(b)];
    bandItems.resize(start[size_t(bands)]);
    {
        thread_local std::vector<uint32_t> t_fill;
        std::vector<uint32_t>& at = t_fill;
        at.assign(start.begin(), start.end() - 1);
        for (uint32_t index = 0; index < batch.items_.size(); ++index) {
            int b0, b1;
            bandRange(batch.items_[index], b0, b1);
            for (int b = b0; b <= b1; ++b) bandItems[at[size_t(b)]++] = index;
        }
    }
    for (int band = 0, by = full.y; band < bands; ++band, by += kBandRows) {
        const int rows = std::min(kBandRows, full.y + full.height - by);
        const Window win{full.x, by, full.width, rows};
        RasterParams bandParams = params;
        bandParams.clip = PixelRect{win.x, win.y, win.width, win.height};
        // The last opaque rectangle over the whole band hides the clear and every layer before it;
        // one over the band's rows only hides the clear of the columns it covers whole.
        size_t firstItem = 0;
        bool covered = false;
        int keepFrom = 0, keepTo = 0;  // band columns whose clear is hidden
        if (!params.mask && !params.replace && params.tint.a >= 1) {
            for (auto c = batch.covers_.rbegin(); c != batch.covers_.rend(); ++c) {
                const LayerBatch::Item& r = batch.items_[*c];
                if (!(r.y0 <= float(by) && r.y1 >= float(by + rows))) continue;
                if (r.x0 <= float(full.x) && r.x1 >= float(full.x + full.width)) {
                    firstItem = *c;
                    covered = true;
                    break;
                }
                const int from = std::max(int(std::ceil(r.x0)), full.x), to = std::min(int(std::floor(r.x1)), full.x + full.width);
                if (to - from > keepTo - keepFrom) {
                    keepFrom = from;
                    keepTo = to;
                }
            }
        }
        if (clearTo && !covered) {
            Color32* px = target.MutableData({win.x, win.y, win.width, win.height});
            const int a = keepFrom, b = keepTo;
            for (int y = win.y; y < win.y + win.height; ++y) {
                Color32* row = px + size_t(y) * size_t(target.width());
                if (b > a) {
                    FillPixels(row + win.x, size_t(a - win.x), *clearTo);
                    FillPixels(row + b, size_t(win.x + win.width - b), *clearTo);
                } else {
                    FillPixels(row + win.x, size_t(win.width), *clearTo);
                }
            }
        }
        const float bandTop = float(by), bandBottom = float(by + rows);
        for (uint32_t k = start[size_t(band)]; k < start[size_t(band) + 1]; ++k) {
            const uint32_t index = bandItems[k];
            if (index < firstItem) continue;
            const LayerBatch::Item& item = batch.items_[index];
            if (item.mesh >= 0) {
                const LayerBatch::MeshItem& m = batch.meshes_[size_t(item.mesh)];
                DrawMesh(target, *m.mesh, m.worldToPixel, m.texture.get(), bandParams);
                continue;
            }
            Paint colour;
            colour.base = item.color * params.tint;
            if (colour.base.a <= 0 && !params.replace) continue;
            // Points relative to the window's corner.
            const float ox = float(win.x), oy = float(win.y);
            BeginInBox(cov, win, item.x0 - ox, item.y0 - oy, item.x1 - ox, item.y1 - oy);
            const Vector2* pts = batch.points_.data();
            for (uint32_t c = item.firstChunk; c < item.endChunk; ++c) {
                const LayerBatch::Chunk& chunk = batch.chunks_[c];
                if (chunk.yMax <= bandTop || chunk.yMin >= bandBottom) continue;
                Vector2 p = pts[chunk.prev];
                for (uint32_t k = chunk.first; k < chunk.end; ++k) {
                    const Vector2 q = pts[k];
                    // An edge wholly above or below the band changes none of its rows.
                    if (!((p.y <= bandTop && q.y <= bandTop) || (p.y >= bandBottom && q.y >= bandBottom)))
                        cov.AddSegment({p.x - ox, p.y - oy}, {q.x - ox, q.y - oy});
                    p = q;
                }
            }
            Composite(target, win, colour, item.evenOdd, bandParams);
        }
    }
}
