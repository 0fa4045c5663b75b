#include "platform/render/software_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"

namespace {

// Coverage accumulator over a window of the target: one row of `stride` cells per pixel row.
// Each edge adds the signed area it sweeps to the cells it crosses; a running sum along a row
// then gives the winding-weighted coverage of each pixel.
struct Accumulator {
    int width = 0, height = 0, stride = 0;
    std::vector<float> cells;

    void Reset(int w, int h) {
        width = w;
        height = h;
        stride = w + 2;
        cells.assign(size_t(stride) * size_t(h), 0.0f);
    }

    // An edge already inside 0 <= x <= width.
    void AddClipped(double x0, double y0, double x1, double y1) {
        if (y0 == y1) return;
        double dir = 1;
        if (y0 > y1) {
            std::swap(x0, x1);
            std::swap(y0, y1);
            dir = -1;
        }
        if (y1 <= 0 || y0 >= height) return;
        const double dxdy = (x1 - x0) / (y1 - y0);
        const double ys = std::max(y0, 0.0), ye = std::min(y1, double(height));
        double x = x0 + (ys - y0) * dxdy;
        const double w = width;
        for (int y = int(std::floor(ys)); y < int(std::ceil(ye)); ++y) {
            const double dy = std::min(double(y + 1), ye) - std::max(double(y), ys);
            if (dy <= 0) continue;
            double xnext = x + dxdy * dy;
            x = std::clamp(x, 0.0, w);
            xnext = std::clamp(xnext, 0.0, w);
            const float d = float(dy * dir);
            float* row = cells.data() + size_t(y) * size_t(stride);
            const double xa = std::min(x, xnext), xb = std::max(x, xnext);
            const int xai = int(std::floor(xa));
            const double xbCeil = std::ceil(xb);
            const int xbi = int(xbCeil);
            if (xbi <= xai + 1) {
                // The edge stays within one pixel column on this row.
                const float xmf = float(0.5 * (x + xnext) - xai);
                row[xai] += d * (1.0f - xmf);
                row[xai + 1] += d * xmf;
            } else {
                // It crosses several columns: the first and last get triangular slivers, the
                // ones between equal steps.
                const double s = 1.0 / (xb - xa);
                const double xaf = xa - xai;
                const double a0 = 0.5 * s * (1 - xaf) * (1 - xaf);
                const double xbf = xb - xbCeil + 1;
                const double am = 0.5 * s * xbf * xbf;
                row[xai] += float(d * a0);
                if (xbi == xai + 2) {
                    row[xai + 1] += float(d * (1 - a0 - am));
                } else {
                    const double a1 = s * (1.5 - xaf);
                    row[xai + 1] += float(d * (a1 - a0));
                    const float ds = float(d * s);
                    for (int xi = xai + 2; xi < xbi - 1; ++xi) row[xi] += ds;
                    const double a2 = a1 + (xbi - xai - 3) * s;
                    row[xbi - 1] += float(d * (1 - a2 - am));
                }
                row[xbi] += float(d * am);
            }
            x = xnext;
        }
    }

    // Any edge: the parts left of the window become vertical edges on x = 0 (they cover the
    // whole row to their right), the parts right of it vertical edges on x = width.
    void AddEdge(Vector2 p0, Vector2 p1) {
        if (p0.y == p1.y) return;
        const double w = width;
        if (p0.x >= 0 && p1.x >= 0 && p0.x <= w && p1.x <= w) {  // the usual case: nothing to clip
            AddClipped(p0.x, p0.y, p1.x, p1.y);
            return;
        }
        double ts[4] = {0, 0, 0, 1};
        int n = 1;
        const double dx = double(p1.x) - p0.x;
        if ((p0.x < 0) != (p1.x < 0)) ts[n++] = (0 - p0.x) / dx;
        if ((p0.x > w) != (p1.x > w)) ts[n++] = (w - p0.x) / dx;
        ts[n++] = 1;
        if (n == 4 && ts[1] > ts[2]) std::swap(ts[1], ts[2]);
        const double dy = double(p1.y) - p0.y;
        for (int i = 0; i + 1 < n; ++i) {
            const double xa = std::clamp(p0.x + dx * ts[i], 0.0, w), ya = p0.y + dy * ts[i];
            const double xb = std::clamp(p0.x + dx * ts[i + 1], 0.0, w), yb = p0.y + dy * ts[i + 1];
            AddClipped(xa, ya, xb, yb);
        }
    }

    void AddTriangle(Vector2 a, Vector2 b, Vector2 c) {
        // Orient every triangle the same way so that they all add +1 inside; shared edges of
        // neighbours then run in opposite directions and cancel.
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        if (area == 0) return;
        if (area < 0) std::swap(b, c);
        AddEdge(a, b);
        AddEdge(b, c);
        AddEdge(c, a);
    }
};

thread_local Accumulator t_acc;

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

void Composite(Texture& target, int x0, int y0, const Paint& paint, const RasterParams& params) {
    Accumulator& acc = t_acc;
    Color32* px = target.MutableData({x0, y0, acc.width, acc.height});
    const int tw = target.width();
    const bool uniform = !paint.texture && !paint.perVertex;
    const float ur = paint.base.r * 255.0f, ug = paint.base.g * 255.0f, ub = paint.base.b * 255.0f;
    const float ua = std::clamp(paint.base.a, 0.0f, 1.0f);
    const Texture* mask = params.mask;
    for (int j = 0; j < acc.height; ++j) {
        const float* row = acc.cells.data() + size_t(j) * size_t(acc.stride);
        Color32* out = px + size_t(y0 + j) * size_t(tw) + x0;
        float sum = 0;
        for (int i = 0; i < acc.width; ++i) {
            sum += row[i];
            float cov = std::fabs(sum);
            if (cov > 1.0f) cov = 1.0f;
            if (!params.antialias) cov = cov >= 0.5f - 1e-4f ? 1.0f : 0.0f;
            if (cov <= 1.0f / 512.0f) continue;
            if (mask) {
                const int mx = x0 + i, my = y0 + j;
                if (mx >= mask->width() || my >= mask->height()) continue;
                cov *= mask->data()[size_t(mx) + size_t(my) * size_t(mask->width())].a * (1.0f / 255.0f);
                if (cov <= 0) continue;
            }
            if (uniform) {
                Blend(out[i], ur, ug, ub, cov * ua, params.replace);
            } else {
                Color c = paint.At(float(x0 + i) + 0.5f, float(y0 + j) + 0.5f);
                Blend(out[i], c.r * 255.0f, c.g * 255.0f, c.b * 255.0f, cov * std::clamp(c.a, 0.0f, 1.0f),
                      params.replace);
            }
        }
    }
}

// Pixel bounds of some points, clipped to the target; false when nothing is left.
bool PixelWindow(const std::vector<Vector2>& pts, const std::vector<uint32_t>& idx, uint32_t first, uint32_t count,
                 int tw, int th, int& x0, int& y0, int& x1, int& y1) {
    float lx = INFINITY, ly = INFINITY, hx = -INFINITY, hy = -INFINITY;
    for (uint32_t k = first; k < first + count; ++k) {
        const Vector2 p = pts[idx[k]];
        if (!Finite(p)) continue;
        lx = std::min(lx, p.x);
        ly = std::min(ly, p.y);
        hx = std::max(hx, p.x);
        hy = std::max(hy, p.y);
    }
    if (!(lx <= hx && ly <= hy)) return false;
    // Clamped while still floats: far-away geometry must not overflow the conversion.
    x0 = int(std::clamp(std::floor(lx), 0.0f, float(tw)));
    y0 = int(std::clamp(std::floor(ly), 0.0f, float(th)));
    x1 = int(std::clamp(std::ceil(hx), 0.0f, float(tw)));
    y1 = int(std::clamp(std::ceil(hy), 0.0f, float(th)));
    return x1 > x0 && y1 > y0;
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

void DrawRange(Texture& target, const Mesh& mesh, const std::vector<Vector2>& pts, uint32_t first, uint32_t count,
               const Texture* texture, const RasterParams& params) {
    if (count < 3) return;
    const bool textured = texture && texture->width() > 0 && mesh.uvs.size() == mesh.vertices.size();
    bool uniform = true;
    const Color32 c0 = mesh.colors.empty() ? Color32(255, 255, 255, 255) : mesh.colors[mesh.indices[first]];
    if (!mesh.colors.empty()) {
        for (uint32_t k = first; k < first + count && uniform; ++k) uniform = mesh.colors[mesh.indices[k]] == c0;
    }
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
            int x0, y0, x1, y1;
            if (!PixelWindow(pts, mesh.indices, k, 3, target.width(), target.height(), x0, y0, x1, y1)) continue;
            t_acc.Reset(x1 - x0, y1 - y0);
            const Vector2 o{float(x0), float(y0)};
            if (!Finite(paint.t0) || !Finite(paint.t1) || !Finite(paint.t2)) continue;
            t_acc.AddTriangle(paint.t0 - o, paint.t1 - o, paint.t2 - o);
            Composite(target, x0, y0, paint, params);
        }
        return;
    }
    int x0, y0, x1, y1;
    if (!PixelWindow(pts, mesh.indices, first, count, target.width(), target.height(), x0, y0, x1, y1)) return;
    Paint paint;
    paint.base = Color(c0) * params.tint;
    if (paint.base.a <= 0 && !params.replace) return;
    if (textured && UvMapping(pts, mesh, first, count, paint.pixelToUv)) paint.texture = texture;
    t_acc.Reset(x1 - x0, y1 - y0);
    const Vector2 o{float(x0), float(y0)};
    for (uint32_t k = first; k + 3 <= first + count; k += 3) {
        const Vector2 a = pts[mesh.indices[k]], b = pts[mesh.indices[k + 1]], c = pts[mesh.indices[k + 2]];
        if (!Finite(a) || !Finite(b) || !Finite(c)) continue;
        t_acc.AddTriangle(a - o, b - o, c - o);
    }
    Composite(target, x0, y0, paint, params);
}

}  // namespace

void SoftwareRasterizer::DrawMesh(Texture& target, const Mesh& mesh, const Affine2D& worldToPixel,
                                  const Texture* texture, const RasterParams& params) {
    if (mesh.indices.empty() || target.width() <= 0 || target.height() <= 0) return;
    std::vector<Vector2> pts(mesh.vertices.size());
    for (size_t i = 0; i < pts.size(); ++i) pts[i] = worldToPixel.MultiplyPoint(mesh.vertices[i]);
    // Indices that point past the vertices would read garbage: such a mesh is refused whole.
    for (uint32_t i : mesh.indices)
        if (i >= pts.size()) return;
    if (!mesh.colors.empty() && mesh.colors.size() != mesh.vertices.size()) return;
    const uint32_t total = uint32_t(mesh.indices.size() / 3 * 3);
    if (mesh.layers.empty()) {
        DrawRange(target, mesh, pts, 0, total, texture, params);
        return;
    }
    for (const MeshLayer& layer : mesh.layers) {
        if (layer.fringe) continue;
        const uint32_t first = std::min(layer.firstIndex / 3 * 3, total);
        const uint32_t count = std::min(layer.indexCount / 3 * 3, total - first);
        DrawRange(target, mesh, pts, first, count, texture, params);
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
