#pragma once
// The base of every UI element that draws: images, texts, particle bursts. A graphic draws in
// its object's RectTransform (canvas units, origin at the pivot) and is hit by the pointer
// inside that rectangle when `raycastTarget` is set.
//
// Colour: `color` is the element's own colour (what the game sets and tweens). Selectables add
// a transient `tintColor` (pressed, disabled) that multiplies it when drawn, without touching
// `color`. Canvas groups above multiply the alpha.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/color.h"
#include "platform/core/rect.h"
#include "platform/engine/component.h"
#include "platform/render/texture.h"
#include "platform/ui/layout.h"

class Canvas;
class GameObject;
class DrawList;
class RectTransform;
struct Mesh;

/// What a graphic needs to add its draw items: the frame's list, the alpha of the canvas groups
/// above it, the clip of the masks above it, and the canvas scale (screen pixels per canvas unit).
struct UIDrawContext {
    DrawList& list;
    float groupAlpha = 1.0f;
    std::optional<PixelRect> clip;
    float canvasScale = 1.0f;
    /// The graphic's local frame -> screen pixels.
    Affine2D toScreen;

    /// Adds `mesh` (in the graphic's local frame) with the given texture and colour.
    void Add(const Mesh* mesh, const Texture* texture, const Affine2D& toScreen, Color tint) const;
};

class Graphic : public Component, public ILayoutElement {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    /// Multiplies `color` when drawn; set by selectables for their pressed and disabled looks.
    Color tintColor = Color::white();

    RectTransform* rectTransform() const;
    /// The colour drawn, before canvas groups: color x tintColor.
    Color drawColor() const { return color * tintColor; }

    /// Adds this graphic's items to the frame (`ctx.toScreen` maps its local frame).
    virtual void Populate(const UIDrawContext& ctx) = 0;
    /// Whether the screen point hits this graphic, given its local-to-screen map (default:
    /// inside its rectangle).
    virtual bool HitTest(Vector2 screenPoint, const Affine2D& localToScreen) const;

    /// The live graphics on `object` in the order of its components (null when none): a cheap
    /// lookup the UI makes for every element every frame.
    static const std::vector<Graphic*>* LiveGraphicsOn(const GameObject* object);

protected:
    /// Subclasses that override these call them: they make the graphic known to the UI.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    mutable RectTransform* rect_ = nullptr;
    mutable uint64_t rectGeneration_ = 0;
    const GameObject* registeredOn_ = nullptr;
};
