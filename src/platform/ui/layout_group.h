#pragma once
// Layout groups place the children of their object in a row or a column.
//
// `HorizontalLayoutGroup` puts the children left to right, `VerticalLayoutGroup` top to bottom,
// `spacing` apart, inside `padding`. Along the other axis each child is aligned by
// `childAlignment`. With `childControlWidth` / `childControlHeight` (the default) the group
// sizes each child from what it reports (minimum up to preferred, plus a share of any surplus by
// flexible size); without, each child keeps its own size and only moves. `childForceExpand…`
// makes every child flexible, so the children share all the room.
//
// The group reports its own minimum and preferred sizes (the children's plus padding and
// spacing), so a ContentSizeFitter on the same object wraps it round its content, which is how
// the game's speech bubble gets its size.
//
// Children that are inactive, have no RectTransform, or carry a LayoutElement with
// `ignoreLayout` are left alone. The group sets each laid-out child's anchors to its own top-left
// corner.
#include <vector>

#include "platform/core/vector2.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui_types.h"

class LayoutGroup : public Component, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

protected:
    void OnEnable() override { LayoutRebuilder::RegisterController(this); }
    void OnDisable() override { LayoutRebuilder::UnregisterController(this); }
    RectTransform* rectTransform() const { return RectTransform::Of(gameObject()); }
    /// The children that take part, in sibling order (found by CalculateLayoutInputHorizontal).
    const std::vector<RectTransform*>& rectChildren() const { return rectChildren_; }
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float GetTotalMinSize(int axis) const { return totalMin_[axis]; }
    float GetTotalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float GetTotalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    /// Where content of `requiredSpaceWithoutPadding` starts along `axis` for the alignment.
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    float GetAlignmentOnAxis(int axis) const;
    /// Pins `rect` to the group's left (axis 0) or top (axis 1) edge at `pos`, with `size` if
    /// given (>= 0) or its current size.
    void SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size = -1) const;

private:
    std::vector<RectTransform*> rectChildren_;
    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = false;
    bool childForceExpandHeight = false;
    bool childControlWidth = true;
    bool childControlHeight = true;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, false);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override {
        LayoutGroup::CalculateLayoutInputHorizontal();
        CalcAlongAxis(0, true);
    }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

/// Children in a grid of equal cells, filled row by row from the top-left, `spacing` apart.
/// The number of columns is `constraintCount` (FixedColumnCount), follows from the row count
/// (FixedRowCount), or is as many as fit the width (Flexible). Every child is sized to
/// `cellSize`; the block of cells is placed by `childAlignment`.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCells(0); }
    void SetLayoutVertical() override { SetCells(1); }

    /// Columns and rows for the current width and child count.
    void GetGrid(int& columns, int& rows) const;

private:
    void SetCells(int axis);
};
