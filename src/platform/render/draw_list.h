#pragma once
// One frame's drawing, in order: a clear colour and a list of draw items that the render device
// paints back to front (later items on top).
//
// Frame and units: every item maps its mesh to SCREEN PIXELS with `toScreen`, origin at the
// bottom-left corner of the screen, y up: the frame of `Input` pointer positions and of
// `Camera::WorldToScreenPoint`. World renderers compose camera x object transforms; the UI
// composes canvas units -> screen pixels. Devices map screen pixels to their own targets.
//
// Lifetime: items point at meshes and textures owned by sprites, renderers or the providers
// that added them; all of it must outlive this frame's `RenderDevice::Render(list)`. Geometry
// that a provider builds on the fly (UI quads, glyph runs, radial fills) goes into a mesh of
// the list's own (`NewMesh`), which lives until the list is cleared and is recycled after.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/color.h"
#include "platform/render/mesh.h"
#include "platform/render/texture.h"

struct DrawItem {
    /// Triangles with vertex colours in the item's own frame; with `texture`, its texture
    /// coordinates sample that texture (v = 0 at the texture's bottom row).
    const Mesh* mesh = nullptr;
    const Texture* texture = nullptr;
    /// Item frame -> screen pixels (origin bottom-left, y up).
    Affine2D toScreen;
    /// Multiplies every vertex colour and texel, alpha included.
    Color tint = Color::white();
    /// Index into `DrawList::maskSets()` of the masks that limit this item, or -1 for none.
    int maskSet = -1;
    /// Screen-pixel scissor (origin bottom-left), when set.
    std::optional<PixelRect> clip;
};

class DrawList final {
public:
    /// Forgets the items and mask sets; keeps the list's own meshes for reuse.
    void Clear();

    /// Screen size in pixels that the items were laid out for.
    int screenWidth = 0;
    int screenHeight = 0;
    Color clearColor = Color::black();

    DrawItem& Add(const DrawItem& item) {
        items_.push_back(item);
        return items_.back();
    }
    /// An empty mesh owned by the list until the next Clear, for geometry built this frame.
    Mesh& NewMesh();

    /// Adds a set of mask shapes and returns its index for `DrawItem::maskSet`. Each shape is an
    /// item drawn into coverage only, never shown; a masked item shows where the union of its
    /// set's shapes covers (coverage = mesh alpha x tint alpha x texel alpha, antialiased).
    int AddMaskSet(std::vector<DrawItem> shapes);

    /// A 64-bit digest of everything that decides the painted picture: screen size, clear
    /// colour, and per item (mask shapes included) its mesh's geometry and colours, its
    /// texture's identity, size and change count, transform, tint, mask set and clip. Equal
    /// digests on consecutive frames mean the same picture, so the frame need not be painted.
    uint64_t Signature() const;
    /// The same digest for one item (its mask set's shapes included): equal digests on two
    /// frames mean the item paints the same pixels. Without `textureContent` the item's
    /// texture counts by identity and size only, not by its pixels' changes.
    uint64_t ItemSignature(const DrawItem& item, bool textureContent = true) const;

    const std::vector<DrawItem>& items() const { return items_; }
    std::vector<DrawItem>& items() { return items_; }
    const std::vector<std::vector<DrawItem>>& maskSets() const { return maskSets_; }

private:
    std::vector<DrawItem> items_;
    std::vector<std::vector<DrawItem>> maskSets_;
    std::vector<std::unique_ptr<Mesh>> meshes_;
    size_t meshesUsed_ = 0;
};
