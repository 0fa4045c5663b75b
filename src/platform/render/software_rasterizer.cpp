#include "platform/render/software_rasterizer.h"

#include <algorithm>
#include <cmath>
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

// Straight-alpha source-over of colour (r, g, b in 0..255) with alpha `sa` in 0..1.
inline void Blend(Color32& dst, float r, float g, float b, float sa, bool replace) {
    if (replace) {
        dst = Color32(ToByte(r), ToByte(g), ToByte(b), ToByte(sa * 255.0f));
        return;
    }
    if (sa <= 0) return;
    if (sa >= 1.0f || dst.a == 0) {
        dst = Color32(ToByte(r), ToByte(g), ToByte(b), ToByte(sa * 255.0f));
        return;
    }
    const float da = dst.a * (1.0f / 255.0f) * (1.0f - sa);
    const float oa = sa + da;
    const float inv = 1.0f / oa;
    dst.r = ToByte((r * sa + dst.r * da) * inv);
    dst.g = ToByte((g * sa + dst.g * da) * inv);
    dst.b = ToByte((b * sa + dst.b * da) * inv);
    dst.a = ToByte(oa * 255.0f);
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
    const auto rowHint = [&](int y, int x) {
        __builtin_prefetch(px + size_t(y + oy) * size_t(tw) + size_t(x + ox), 1);
    };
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
            if (a > 0 || replace) BlendRun(out, n, src, a, replace);
            return;
        }
        for (int i = 0; i < n; ++i) {
            float f = float(c) * (1.0f / 256.0f);
            if (mask) {
                const int mx = x + i;
                if (mx >= mask->width() || y >= mask->height()) continue;
                f *= mask->data()[size_t(mx) + size_t(y) * size_t(mask->width())].a * (1.0f / 255.0f);
                if (f <= 0) continue;
            }
            if (uniform) {
                Blend(out[i], float(src.r), float(src.g), float(src.b), f * alpha, replace);
            } else {
                const Color k = paint.At(float(lx0 + i) + 0.5f, float(ly0) + 0.5f);
                Blend(out[i], k.r * 255.0f, k.g * 255.0f, k.b * 255.0f, f * std::clamp(k.a, 0.0f, 1.0f), replace);
            }
        }
    }, rowHint);
    if (hx > lx && hy > ly) target.MutableData({lx, ly, hx - lx, hy - ly});
}

// Starts `cov` on the target with the pixel box of `n` points (mapped by m, when given) as its
// promise, with a pixel of margin; non-finite points are left out (their edges are dropped).
void BeginAround(ScanlineCoverage& cov, const Window& win, const Vector2* pts, const uint32_t* index, size_t n,
                 const float* m) {
    float lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY;
    for (size_t k = 0; k < n; ++k) {
        Vector2 p = pts[index ? index[k] : k];
        if (m) p = {m[0] * p.x + m[1] * p.y + m[2], m[3] * p.x + m[4] * p.y + m[5]};
        if (!Finite(p)) continue;
        lx = std::min(lx, p.x);
        ly = std::min(ly, p.y);
        hx = std::max(hx, p.x);
        hy = std::max(hy, p.y);
    }
    const float w = float(win.width), h = float(win.height);
    if (!(lx <= hx && ly <= hy)) {
        cov.Begin(win.width, win.height);
        return;
    }
    // Clamped while still floats: far-away geometry must not overflow the conversion.
    auto clampTo = [](float v, float most) { return int(std::clamp(v, -1.0f, most + 1)); };
    cov.BeginBox(win.width, win.height, clampTo(std::floor(lx) - 1, w), clampTo(std::floor(ly) - 1, h),
                 clampTo(std::ceil(hx) + 1, w), clampTo(std::ceil(hy) + 1, h));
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
            const Vector2 tri[3] = {paint.t0, paint.t1, paint.t2};
            BeginAround(cov, win, tri, nullptr, 3, nullptr);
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
