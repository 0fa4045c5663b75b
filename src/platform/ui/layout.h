#pragma once
// Automatic layout: elements report the sizes they want, layout groups place their children
// from those sizes, content size fitters size an element to what it wants.
//
// Sizes are canvas units. Each element may report a minimum, a preferred and a flexible size
// per axis; a negative value means "no say". Several reporters on one object (an Image, a Text,
// a LayoutElement) combine by priority: the highest `layoutPriority` that has a say wins, the
// largest value among equals. Preferred is never below minimum.
//
// The pass (`LayoutRebuilder`): widths first (children report, then parents place), then
// heights, so a wrapped text knows its width before it reports its height. The UI runs it for
// every canvas every frame before hit tests and drawing; `ForceRebuildLayoutImmediate` runs it at
// once for code that reads the resulting sizes in the same frame.
#include "platform/engine/component.h"
#include "platform/ui/rect_transform.h"

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

/// Something that sets sizes or positions during the pass: fitters (their own rectangle, run
/// first on an object) and groups (their children's).
class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    virtual bool controlsSelf() const { return false; }
};

/// Overrides the sizes an element reports (priority 1), or takes it out of its parent's layout.
class LayoutElement final : public Component, public ILayoutElement {
public:
    bool ignoreLayout = false;
    float minWidthValue = -1, minHeightValue = -1;
    float preferredWidthValue = -1, preferredHeightValue = -1;
    float flexibleWidthValue = -1, flexibleHeightValue = -1;
    int priority = 1;

    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }
};

/// Sizes its own rectangle to the minimum or preferred size of what it holds (a text, an image,
/// a layout group), per axis.
class ContentSizeFitter final : public Component, public ILayoutController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
    bool controlsSelf() const override { return true; }

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class LayoutUtility final {
public:
    static float GetMinSize(const RectTransform* rect, RectAxis axis);
    static float GetPreferredSize(const RectTransform* rect, RectAxis axis);
    static float GetFlexibleSize(const RectTransform* rect, RectAxis axis);
    /// Whether the object takes part in its parent's layout (active, a rectangle, not ignored).
    static bool TakesPartInLayout(const RectTransform* rect);
};

class LayoutRebuilder final {
public:
    /// Runs the whole layout pass for `root` and everything below it.
    static void ForceRebuildLayoutImmediate(RectTransform* root);

    /// Layout controllers (fitters, groups) are known while they are live; the pass visits
    /// only them, so a UI without automatic layout costs nothing here. `controller` must also
    /// be an ILayoutController.
    static void RegisterController(Component* controller);
    static void UnregisterController(Component* controller);
};
