#pragma once
// Shorthands for building UI in code (scene and template builders, tests): each makes a
// GameObject with a RectTransform under `parent` and the named widget, and returns the widget.
// Anchors default to the parent's centre; sizes and positions are canvas units.
#include <string>

#include "platform/core/color.h"
#include "platform/core/vector2.h"

class Button;
class Canvas;
class Image;
class RectTransform;
class Text;
class Toggle;
class Transform;

struct UIPlacement {
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    /// Fills the parent (anchors 0..1, no inset).
    static UIPlacement Stretch() { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}; }
    /// Pinned at the parent's centre.
    static UIPlacement Centered(Vector2 position, Vector2 size) {
        return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size};
    }
};

class UIBuilder final {
public:
    /// A root canvas (a new root object of the active scene).
    static Canvas* CreateCanvas(const std::string& name, int sortingOrder = 0);
    /// A plain element.
    static RectTransform* CreateElement(const std::string& name, Transform* parent, const UIPlacement& place = {});
    static Image* CreateImage(const std::string& name, Transform* parent, const UIPlacement& place = {},
                              Color color = Color::white());
    static Text* CreateText(const std::string& name, Transform* parent, const std::string& text, float fontSize,
                            const UIPlacement& place = {});
    /// A button with a background image (its target graphic) and, when `label` is not empty, a
    /// child "Text" filling it.
    static Button* CreateButton(const std::string& name, Transform* parent, const UIPlacement& place = {},
                                const std::string& label = "", Color color = Color::white());
    /// A toggle with a background image and a child "Checkmark" image as its graphic.
    static Toggle* CreateToggle(const std::string& name, Transform* parent, const UIPlacement& place = {},
                                bool isOn = false);
    /// Applies a placement to an existing element.
    static void Place(RectTransform* rect, const UIPlacement& place);
};
