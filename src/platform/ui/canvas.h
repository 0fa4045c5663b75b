#pragma once
// The root of a UI: a rectangle 1080 canvas units wide that covers the whole screen.
//
// Scaling: the canvas matches the screen's WIDTH. One canvas unit is Screen::width() / 1080
// pixels (`scaleFactor`), and the canvas is Screen::height() / scaleFactor units high, so a
// layout made for a 1080-wide design keeps its horizontal placement on every phone and gains or
// loses height on taller or shorter screens (anchor to the top or bottom edge to follow them).
//
// Frames: the canvas's origin is the screen centre. Its Transform maps canvas units to screen
// pixels (origin bottom-left, y up), so the "world" position of any element below it is in screen
// pixels, the frame of pointer input.
//
// Canvases are root objects. Several may be live at once (the game's panels, an overlay, a
// toast); they draw in ascending `sortingOrder` (equal orders in the order they became live),
// over the world, and the one drawn last is the first to be hit by the pointer. A Canvas below
// another canvas is not a canvas of its own: its subtree belongs to the enclosing one.
#include <vector>

#include "platform/core/vector2.h"
#include "platform/engine/component.h"

class RectTransform;

class Canvas final : public Component {
public:
    static constexpr float kReferenceWidth = 1080.0f;

    int sortingOrder = 0;

    /// Screen pixels per canvas unit.
    float scaleFactor() const;
    /// The canvas size in canvas units: (1080, screen height / scaleFactor).
    Vector2 size() const;
    RectTransform* rectTransform() const;
    /// Whether this canvas is a root (drawn and hit as a canvas).
    bool isRootCanvas() const;

    /// Places the canvas's own rectangle and Transform for the current screen size.
    void ApplyScreen() const;

    /// Live root canvases in drawing order (ascending sortingOrder, then the order they became
    /// live).
    static std::vector<Canvas*> RootCanvasesInOrder();
    /// The root canvas above `c` (null when it is not under one).
    static Canvas* RootCanvasOf(const Component* c);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    unsigned long long liveSequence_ = 0;
};
