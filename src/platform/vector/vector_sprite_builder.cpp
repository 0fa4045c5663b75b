/*
 * Turns tessellated geometry into sprites and paints sprites into textures. Building scales the
 * vertices to world units, joins the geometries into one mesh with a layer for each that has
 * triangles, and ends in Finish, which moves the pivot to the origin. The overload that takes its
 * list over moves a lone geometry's arrays and otherwise falls back to the copying one, so the two
 * must scale alike. Rendering stretches the sprite's bounds over a pixel box;
 * RenderSpriteToTexture makes the texture, lets RenderSpriteInto paint it, and may then spread
 * edge colours.
 */
#include "platform/vector/vector_sprite_builder.h"

#include <algorithm>
#include <cmath>

#include "platform/render/software_rasterizer.h"

// Works in two passes: the first counts elements and sizes the shared texture, the second appends.
// A texture counts in both passes only if there is one coordinate per vertex; otherwise the
// geometry is treated as plain.
Mesh VectorSpriteBuilder::BuildMesh(const std::vector<Geometry>& geoms, float ppu, bool flipY,
                                    std::shared_ptr<Texture>* texture, uint16_t atlasMaxSide) {
    Mesh mesh;
    // A `ppu` that is not positive leaves the size unchanged. With 100 and `flipY`, vertex (50,
    // 20) becomes (0.5, -0.2).
    const float inv = ppu > 0 ? 1.0f / ppu : 1.0f;
    const float sy = flipY ? -inv : inv;
    size_t verts = 0, idx = 0;
    int textured = 0, atlasW = 0, atlasH = 0;
    for (const Geometry& g : geoms) {
        verts += g.vertices.size();
        idx += g.indices.size();
        if (g.texture && g.uvs.size() == g.vertices.size()) {
            ++textured;
            // Rasters are stacked vertically, so widths take the maximum and heights add up: 200 ×
            // 100 and 300 × 50 need 300 × 150.
            atlasW = std::max(atlasW, g.texture->width());
            atlasH += g.texture->height();
        }
    }
    mesh.vertices.reserve(verts);
    mesh.colors.reserve(verts);
    mesh.indices.reserve(idx);
    mesh.layers.reserve(geoms.size());

    // Pattern rasters share one texture: one raster is used as it is, several are stacked.
    std::shared_ptr<Texture> atlas;
    const int maxSide = atlasMaxSide > 0 ? int(atlasMaxSide) : 1024;
    if (textured == 1) {
        for (const Geometry& g : geoms)
            if (g.texture && g.uvs.size() == g.vertices.size()) atlas = g.texture;
    } else if (textured > 1) {
        atlas = std::make_shared<Texture>(std::min(atlasW, std::max(maxSide, 1)), std::min(atlasH, 4 * std::max(maxSide, 1)));
    }
    int atlasY = 0;
    for (const Geometry& g : geoms) {
        if (g.indices.empty()) continue;
        // Indices are local to their geometry, so they are shifted by the vertices already
        // present: after a geometry of 4 vertices, index 0 becomes 4.
        const uint32_t base = uint32_t(mesh.vertices.size());
        const uint32_t first = uint32_t(mesh.indices.size());
        const Color32 c(g.color);
        for (const Vector2& v : g.vertices) mesh.vertices.push_back({v.x * inv, v.y * sy});
        mesh.colors.insert(mesh.colors.end(), g.vertices.size(), c);
        for (uint32_t i : g.indices) mesh.indices.push_back(base + i);
        mesh.layers.push_back({first, uint32_t(g.indices.size()), false});
        const bool hasUv = g.texture && g.uvs.size() == g.vertices.size();
        // Coordinates must stay parallel to vertices. When the first patterned geometry follows
        // plain ones, their vertices get zero coordinates before its own are added.
        if (hasUv || !mesh.uvs.empty()) mesh.uvs.resize(base, Vector2());
        if (hasUv && atlas) {
            // A single raster is shared rather than copied, so its coordinates hold unchanged.
            if (atlas == g.texture) {
                mesh.uvs.insert(mesh.uvs.end(), g.uvs.begin(), g.uvs.end());
            } else {
                // Copy the raster into its band of the stacked texture and remap.
                const int w = std::min(g.texture->width(), atlas->width());
                const int h = std::min(g.texture->height(), atlas->height() - atlasY);
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) atlas->SetPixel(x, atlasY + y, g.texture->GetPixel(x, y));
                // In the 300 × 150 example the second raster starts at row 100, giving su = 1, sv
                // = 1/3 and ov = 2/3, so (0.5, 0.5) becomes (0.5, 0.833).
                const float su = float(w) / float(atlas->width()), sv = float(std::max(h, 0)) / float(atlas->height());
                const float ov = float(atlasY) / float(atlas->height());
                for (const Vector2& uv : g.uvs) mesh.uvs.push_back({uv.x * su, ov + uv.y * sv});
                atlasY += std::max(h, 0);
            }
        } else if (!mesh.uvs.empty()) {
            mesh.uvs.resize(mesh.vertices.size(), Vector2());
        }
    }
    if (!mesh.uvs.empty()) mesh.uvs.resize(mesh.vertices.size(), Vector2());
    // Null when no geometry brought a usable raster.
    if (texture) *texture = atlas;
    return mesh;
}

namespace {
// Declared ahead because both BuildSprite overloads call it before its definition.
std::shared_ptr<Sprite> Finish(Mesh mesh, std::shared_ptr<Texture> texture, float ppu, VectorAlignment alignment,
                               Vector2 customPivot);
}  // namespace

std::shared_ptr<Sprite> VectorSpriteBuilder::BuildSprite(const std::vector<Geometry>& geoms, float ppu,
                                                         VectorAlignment alignment, Vector2 customPivot,
                                                         uint16_t gradientResolution, bool flipYAxis) {
    if (geoms.empty()) return nullptr;
    std::shared_ptr<Texture> texture;
    Mesh mesh = BuildMesh(geoms, ppu, flipYAxis, &texture, gradientResolution);
    return Finish(std::move(mesh), std::move(texture), ppu, alignment, customPivot);
}

std::shared_ptr<Sprite> VectorSpriteBuilder::BuildSprite(std::vector<Geometry>&& geoms, float ppu,
                                                         VectorAlignment alignment, Vector2 customPivot,
                                                         uint16_t gradientResolution, bool flipYAxis) {
    // The shortcut needs exactly one geometry with triangles. Other lists, the empty one included,
    // go to the copying overload, which the cast names explicitly.
    if (geoms.size() != 1 || geoms[0].indices.empty())
        return BuildSprite(static_cast<const std::vector<Geometry>&>(geoms), ppu, alignment, customPivot,
                           gradientResolution, flipYAxis);
    Geometry& g = geoms[0];
    Mesh mesh;
    const float inv = ppu > 0 ? 1.0f / ppu : 1.0f;
    const float sy = flipYAxis ? -inv : inv;
    for (Vector2& v : g.vertices) v = {v.x * inv, v.y * sy};
    mesh.vertices = std::move(g.vertices);
    mesh.colors.assign(mesh.vertices.size(), Color32(g.color));
    mesh.indices = std::move(g.indices);
    mesh.layers.push_back({0, uint32_t(mesh.indices.size()), false});
    std::shared_ptr<Texture> texture;
    // Compared with the mesh's vertices because the geometry's own array has just been moved out.
    if (g.texture && g.uvs.size() == mesh.vertices.size()) {
        mesh.uvs = std::move(g.uvs);
        texture = std::move(g.texture);
    }
    return Finish(std::move(mesh), std::move(texture), ppu, alignment, customPivot);
}

namespace {
std::shared_ptr<Sprite> Finish(Mesh mesh, std::shared_ptr<Texture> texture, float ppu, VectorAlignment alignment,
                               Vector2 customPivot) {
    // With SVGOrigin the vertices keep the scene's origin, and an empty mesh has no bounds to
    // measure.
    if (alignment != VectorAlignment::SVGOrigin && !mesh.vertices.empty()) {
        const Rect b = mesh.Bounds();
        Vector2 f;  // pivot as a fraction of the bounds, from the bottom-left
        switch (alignment) {
            case VectorAlignment::Center: f = {0.5f, 0.5f}; break;
            case VectorAlignment::TopLeft: f = {0, 1}; break;
            case VectorAlignment::TopCenter: f = {0.5f, 1}; break;
            case VectorAlignment::TopRight: f = {1, 1}; break;
            case VectorAlignment::LeftCenter: f = {0, 0.5f}; break;
            case VectorAlignment::RightCenter: f = {1, 0.5f}; break;
            case VectorAlignment::BottomLeft: f = {0, 0}; break;
            case VectorAlignment::BottomCenter: f = {0.5f, 0}; break;
            case VectorAlignment::BottomRight: f = {1, 0}; break;
            case VectorAlignment::Custom: f = customPivot; break;
            case VectorAlignment::SVGOrigin: break;
        }
        // For bounds at (2, -3) sized 4 × 2, TopLeft gives the pivot (2, -1), and subtracting it
        // puts that corner at (0, 0). A custom fraction outside 0..1 puts the pivot outside the
        // bounds.
        const Vector2 pivot(b.x + f.x * b.width, b.y + f.y * b.height);
        for (Vector2& v : mesh.vertices) v -= pivot;
    }
    return Sprite::FromMesh(std::move(mesh), ppu, std::move(texture));
}
}  // namespace

bool VectorSpriteBuilder::RenderSpriteInto(Texture& target, const Sprite& sprite, int width, int height,
                                           int antiAliasing) {
    if (width <= 0 || height <= 0 || width > target.width() || height > target.height()) return false;
    const PixelRect box{0, 0, width, height};
    Color32* px = target.MutableData(box);
    // Rows lie `target.width()` pixels apart, not `width`, so pixels to the right of the box keep
    // their contents. Clearing precedes the bounds test: a sprite without area leaves a
    // transparent box and still returns true.
    for (int y = 0; y < height; ++y) FillPixels(px + size_t(y) * size_t(target.width()), size_t(width), Color32(0, 0, 0, 0));
    const Rect b = sprite.bounds();
    if (b.width > 0 && b.height > 0) {
        const float sx = float(width) / b.width, sy = float(height) / b.height;
        // Each axis scales on its own, so proportions may change. Bounds (-1, -1) sized 2 × 2 into
        // 100 × 50 give scales 50 and 25 and offsets 50 and 25, so (-1, -1) lands on (0, 0) and
        // (1, 1) on (100, 50).
        const Affine2D toPixels{sx, 0, -b.x * sx, 0, sy, -b.y * sy};
        RasterParams params;
        params.antialias = antiAliasing > 1;
        params.clip = box;
        SoftwareRasterizer::DrawSprite(target, sprite, toPixels, params);
    }
    return true;
}

std::shared_ptr<Texture> VectorSpriteBuilder::RenderSpriteToTexture(const Sprite& sprite, int width, int height,
                                                                    int antiAliasing, bool expandEdges) {
    if (width <= 0 || height <= 0) return nullptr;
    auto tex = std::make_shared<Texture>(width, height);
    RenderSpriteInto(*tex, sprite, width, height, antiAliasing);
    if (expandEdges) {
        // Neighbours are read from this untouched copy while results go to `out`, so a colour
        // spreads by one pixel. Working in place would drag it along the row.
        const std::vector<Color32> src = tex->GetPixels32();
        std::vector<Color32> out = src;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Color32& p = out[size_t(y) * size_t(width) + size_t(x)];
                if (p.a != 0) continue;
                for (int k = 0; k < 4; ++k) {
                    // Tries x + 1, x - 1, y + 1, then y - 1; the first neighbour with any alpha
                    // wins, and diagonals are not looked at.
                    const int nx = x + (k == 0) - (k == 1), ny = y + (k == 2) - (k == 3);
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
                    const Color32 q = src[size_t(ny) * size_t(width) + size_t(nx)];
                    if (q.a != 0) {
                        p = Color32(q.r, q.g, q.b, 0);
                        break;
                    }
                }
            }
        }
        tex->SetPixels32(out);
    }
    tex->Apply();
    return tex;
}
