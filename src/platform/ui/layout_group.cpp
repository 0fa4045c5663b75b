/*
 * Measures and places the children of row, column and grid groups, one axis at a time (0 is x, 1
 * is y). The horizontal measuring step collects the children and stores the group's totals; the
 * placing step reads both back, together with the size the group's rectangle has by then. Rows and
 * columns share one pair of methods that sum along the main axis and take the largest along the
 * other. Vertical measuring must come after horizontal placing, because a flexible grid derives
 * its row count from its final width.
 */
#include "platform/ui/layout_group.h"

#include <algorithm>
#include <cmath>

#include "platform/core/math.h"
#include "platform/engine/game_object.h"

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // The list is rebuilt here only, and the other three steps of the pass reuse it. Subclasses
    // that override this method therefore call it before they measure anything.
    rectChildren_.clear();
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        auto* r = t->GetChild(i)->gameObject()->GetComponent<RectTransform>();
        if (r && LayoutUtility::TakesPartInLayout(r)) rectChildren_.push_back(r);
    }
}

// Totals include the padding. A negative total means the group has no say on that value, as the
// grid does for its flexible size.
void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    return axis == 0 ? AnchorColumn(childAlignment) : AnchorRowFromTop(childAlignment);
}

// Shares out the space left over by the alignment factor. With a width of 200, padding of 10 on
// both sides, content of 100 and a factor of 0.5, the surplus is 80 and the content starts at 10 +
// 40 = 50. Content larger than the room makes the surplus negative, so a factor above 0 moves the
// start back past the padding.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    RectTransform* rt = rectTransform();
    float available = rt ? (axis == 0 ? rt->size().x : rt->size().y) : 0;
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const {
    if (!rect) return;
    if (size < 0) size = axis == 0 ? rect->size().x : rect->size().y;
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectEdge::Left : RectEdge::Top, pos, size);
}

// A child whose size is not controlled reports its current size as both minimum and preferred, so
// interpolating between the two always gives that size back. Measuring and placing both call this
// with the same flags, which keeps the stored totals in step with the slots handed out.
void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    RectAxis a = axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical;
    if (!controlSize) {
        min = axis == 0 ? child->size().x : child->size().y;
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, a);
        preferred = LayoutUtility::GetPreferredSize(child, a);
        flexible = LayoutUtility::GetFlexibleSize(child, a);
    }
    // Raises the weight to at least 1 but keeps a larger one, so a child reporting 3 still gets
    // three times the share of a child reporting nothing.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the group's direction: x for a column, y for a row.
    bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = rectChildren();
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a gap after each child, the last included, so one gap is taken back. Children
    // of 50 and 30 with spacing 10 and padding 20 give 20 + 60 + 40 - 10 = 110. An empty group has
    // added no gap and must keep its bare padding.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    float size = axis == 0 ? rt->size().x : rt->size().y;
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignmentOnAxis = GetAlignmentOnAxis(axis);
    bool alongOtherAxis = isVertical != (axis == 1);
    const auto& children = rectChildren();

    if (alongOtherAxis) {
        float innerSize = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* child : children) {
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // The upper bound is never below `min`, as std::clamp requires. With a size of 200 and
            // padding of 20, a child with minimum 50 and preferred 100 gets 100, or 180 if it is
            // flexible. If only 30 is left inside the padding it still gets 50 and overflows.
            float required = std::clamp(innerSize, min, flexible > 0 ? std::max(min, size) : std::max(min, preferred));
            float startOffset = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(child, axis, startOffset, required);
            } else {
                // Here `required` is the slot, and the child is aligned inside it without being
                // resized. If the slot equals the child's size this shift is zero and the start
                // offset alone does the aligning.
                float actual = axis == 0 ? child->size().x : child->size().y;
                SetChildAlongAxis(child, axis, startOffset + (required - actual) * alignmentOnAxis);
            }
        }
        return;
    }

    float pos = axis == 0 ? padding.left : padding.top;
    float itemFlexibleMultiplier = 0;
    // With room to spare, either the whole block is aligned or, if any child is flexible, the
    // surplus is split by weight. A surplus of 100 over weights 1 and 3 gives 25 per unit, so 25
    // and 75. The padding is subtracted from the total because GetStartOffset adds it again.
    float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0) {
        if (GetTotalFlexibleSize(axis) == 0)
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) - (axis == 0 ? padding.horizontal() : padding.vertical()));
        else
            itemFlexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
    }
    // How far children grow from minimum to preferred: with totals of 100 and 200 and a size of
    // 150 it is 0.5, so a child of 40 to 80 gets 60. Equal totals would divide by zero, and the
    // factor then makes no difference.
    float minMaxLerp = 0;
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis))
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    for (RectTransform* child : children) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * itemFlexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize);
        } else {
            float actual = axis == 0 ? child->size().x : child->size().y;
            SetChildAlongAxis(child, axis, pos + (childSize - actual) * alignmentOnAxis);
        }
        // Advances by the slot, not by the child's own size, so an uncontrolled child in an
        // expanded slot still holds its full share of the room.
        pos += childSize + spacing;
    }
}

// Both results are at least 1, even with no children, so SetCells can divide by `columns`.
// Divisions round up: 7 children in 3 columns need 3 rows.
void GridLayoutGroup::GetGrid(int& columns, int& rows) const {
    int n = int(rectChildren().size());
    columns = rows = 1;
    if (n == 0) return;
    if (constraint == Constraint::FixedColumnCount) {
        columns = std::max(1, constraintCount);
        rows = (n + columns - 1) / columns;
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
        columns = (n + rows - 1) / rows;
    } else {
        RectTransform* rt = rectTransform();
        float width = rt ? rt->size().x : 0;
        // N columns have only N - 1 gaps, so one extra gap is added to make each column cost cell
        // plus spacing. A width of 320 with cells of 100 and spacing 10 gives 330 / 110 = 3
        // columns. The small extra term stops float rounding from losing a column that fits
        // exactly.
        float room = width - padding.horizontal() + spacing.x + 0.001f;
        columns = std::clamp(int(std::floor(room / std::max(1e-3f, cellSize.x + spacing.x))), 1, n);
        rows = (n + columns - 1) / columns;
    }
}

// The width is not settled yet, so this cannot ask GetGrid for a flexible grid. It reports one
// column as the minimum and a roughly square block as preferred: 10 children give 4 columns.
void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    int n = int(rectChildren().size());
    int minColumns = 1, preferredColumns = 1;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = std::max(1, (n + std::max(1, constraintCount) - 1) / std::max(1, constraintCount));
    } else {
        preferredColumns = std::max(1, int(std::ceil(std::sqrt(float(n)))));
    }
    auto width = [&](int c) { return padding.horizontal() + float(c) * cellSize.x + float(c - 1) * spacing.x; };
    SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
}

// Minimum and preferred are the same height, since cells do not shrink.
void GridLayoutGroup::CalculateLayoutInputVertical() {
    int columns, rows;
    GetGrid(columns, rows);
    float h = padding.vertical() + float(rows) * cellSize.y + float(rows - 1) * spacing.y;
    SetLayoutInputForAxis(h, h, -1, 1);
}

// The block is aligned as a whole, so a part-filled last row starts at the same left edge as the
// others. With 3 columns, child 4 lands in column 1, row 1; cells of 100 spaced by 10 put it 110
// from the start on both axes.
void GridLayoutGroup::SetCells(int axis) {
    int columns, rows;
    GetGrid(columns, rows);
    float block = axis == 0 ? float(columns) * cellSize.x + float(columns - 1) * spacing.x
                            : float(rows) * cellSize.y + float(rows - 1) * spacing.y;
    float start = GetStartOffset(axis, block);
    const auto& children = rectChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        int col = int(i) % columns, row = int(i) / columns;
        float pos = axis == 0 ? start + float(col) * (cellSize.x + spacing.x) : start + float(row) * (cellSize.y + spacing.y);
        SetChildAlongAxis(children[i], axis, pos, axis == 0 ? cellSize.x : cellSize.y);
    }
}
