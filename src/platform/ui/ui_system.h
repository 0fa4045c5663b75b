#pragma once
// Runs the UI each frame: lays out every root canvas (screen fit, layout groups, anchors),
// finds what the pointer hits, and draws the canvases over the world.
//
// Frame hooks (installed when the first canvas becomes live):
//  - Input phase, after the pointer state is read: layout, then the event system delivers
//    pointer and keyboard events (see EventSystem);
//  - render layer provider at order `kLayerOrder`: layout again (the frame's updates may have
//    moved things), then every root canvas in ascending sorting order, each in hierarchy order
//    (parents under children, earlier siblings under later ones).
#include <optional>

#include "platform/core/rect.h"
#include "platform/core/vector2.h"

class DrawList;
class GameObject;

class UISystem final {
public:
    static constexpr int kLayerOrder = 100;

    static UISystem& Instance();

    /// Layout of every root canvas for the current screen.
    void UpdateLayout();
    /// Adds every root canvas to the frame, as laid out by the last UpdateLayout.
    void Draw(DrawList& list);
    /// The object of the topmost graphic that is a raycast target at `screen` (pixels, origin
    /// bottom-left), honouring canvas groups and masks, as laid out by the last UpdateLayout;
    /// null when none.
    GameObject* Raycast(Vector2 screen) const;

    /// Called by canvases when they become live: installs the hooks, and re-adds the render
    /// layer if the render system has been reset since.
    void CanvasEnabled();

private:
    UISystem() = default;
    int inputHook_ = 0;
    int layerHandle_ = 0;
};
