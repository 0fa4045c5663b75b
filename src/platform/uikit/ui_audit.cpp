/*
 * Walks the root canvases and reports layout mistakes as readable messages. Layout is refreshed
 * first, because the pointer queries answer from the last layout. For each object its texts are
 * measured against their box, then a selectable that the pointer can reach is remembered and
 * checked for size and margins. After the walk, the remembered areas are compared pairwise for
 * overlap.
 */
#include "platform/uikit/ui_audit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/string_format.h"
#include "platform/engine/game_object.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/uikit/ui_style.h"

namespace {

struct Tappable {
    const GameObject* object;
    Rect area;  // canvas units, origin bottom-left of the canvas
    bool scrolling;
};

// Counts an object as under itself; a null object is under nothing.
bool Under(const GameObject* g, const GameObject* ancestor) {
    for (const Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

// Starts at the parent and needs the object to lie under the scroll view's content, so a control
// beside the content does not count.
bool InScrollContent(const GameObject* g) {
    for (const Transform* t = g->transform()->parent(); t; t = t->parent())
        if (auto* s = t->gameObject()->GetComponent<ScrollRect>(); s && s->content && Under(g, s->content->gameObject()))
            return true;
    return false;
}

std::string Fmt(float v) { return std::to_string(int(std::lround(v))); }

}  // namespace

// Prepends names while climbing, giving Root/Child/Leaf; null gives an empty string.
std::string UIAudit::PathOf(const GameObject* g) {
    std::string path;
    for (const Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
        path = t->gameObject()->name() + (path.empty() ? "" : "/" + path);
    return path;
}

std::vector<std::string> UIAudit::Check() {
    UISystem::Instance().UpdateLayout();
    std::vector<std::string> problems;
    std::vector<Tappable> taps;
    for (Canvas* canvas : Canvas::RootCanvasesInOrder()) {
        float k = canvas->scaleFactor();
        Vector2 size = canvas->size();
        if (k <= 0) continue;
        auto toCanvas = [&](Rect px) { return Rect(px.x / k, px.y / k, px.width / k, px.height / k); };
        canvas->gameObject()->ForEachInHierarchy(
            [&](GameObject* g) {
                if (!g->activeInHierarchy()) return;
                RectTransform* rt = RectTransform::Of(g);
                if (!rt) return;
                for (Text* t : g->GetComponents<Text>()) {
                    // Text that shows nothing, including alpha up to 0.01, is not measured.
                    if (!t->isActiveAndEnabled() || t->text().empty() || t->color.a <= 0.01f) continue;
                    Vector2 box = rt->size();
                    float h = t->preferredHeight();
                    // Width is judged only in overflow mode; wrapped text shows its excess as
                    // height or as a cut word.
                    bool wide = t->horizontalOverflow == Text::HorizontalWrap::Overflow && t->preferredWidth() > box.x + 1;
                    if (h > box.y + 1 || wide)
                        problems.push_back("text overflows its box: " + PathOf(g) + " \"" + t->text() + "\" needs " +
                                           Fmt(wide ? t->preferredWidth() : box.x) + "x" + Fmt(h) + " in " + Fmt(box.x) + "x" +
                                           Fmt(box.y));
                    if (t->horizontalOverflow == Text::HorizontalWrap::Wrap && t->cutsWords())
                        problems.push_back("text cuts a word to fit: " + PathOf(g) + " \"" + t->text() + "\"");
                    if (t->resolvedFontSize() < UIStyle::kMinText - 0.01f)
                        problems.push_back("text below the smallest size: " + PathOf(g) + " at " + Fmt(t->resolvedFontSize()));
                }
                auto* sel = g->GetComponent<Selectable>();
                if (!sel || !sel->isActiveAndEnabled()) return;
                // The hit area: the object's own rectangle when something on it takes the pointer.
                bool hit = false;
                if (const auto* graphics = Graphic::LiveGraphicsOn(g))
                    for (Graphic* gr : *graphics) hit = hit || gr->raycastTarget;
                // The target graphic stands in when nothing on the object takes the pointer;
                // without one, the object's own rectangle is used.
                const GameObject* areaObject = hit ? g : (sel->targetGraphic ? sel->targetGraphic->gameObject() : g);
                RectTransform* art = RectTransform::Of(areaObject);
                if (!art) return;
                Rect area = toCanvas(art->ScreenBounds());
                // Reachable: the pointer lands on it at its centre or half way to a corner.
                bool reachable = false;
                // A quarter of the way in from two sides is half way from the centre to a corner.
                // Multiplying by k returns to the screen pixels Raycast expects: with k 0.5, x 100
                // and width 200, the centre is at pixel 100.
                for (Vector2 f : {Vector2{0.5f, 0.5f}, {0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}}) {
                    GameObject* top = UISystem::Instance().Raycast({(area.x + area.width * f.x) * k, (area.y + area.height * f.y) * k});
                    // A hit on a child, such as a button's label, counts as a hit on the control.
                    reachable = reachable || (top && Under(top, g));
                }
                // Covered controls drop out here, before the size, margin and overlap checks.
                if (!reachable) return;
                // Stored before the checks, because the margin check reads the scrolling flag from
                // the last entry.
                taps.push_back({g, area, InScrollContent(g)});
                if (area.width < UIStyle::kMinHit - 0.5f || area.height < UIStyle::kMinHit - 0.5f)
                    problems.push_back("hit area under " + Fmt(UIStyle::kMinHit) + ": " + PathOf(g) + " is " + Fmt(area.width) +
                                       "x" + Fmt(area.height));
                bool inside = area.xMin() >= UIStyle::kSafeSide - 0.5f && area.xMax() <= size.x - UIStyle::kSafeSide + 0.5f &&
                              area.yMin() >= UIStyle::kSafeTopBottom - 0.5f &&
                              area.yMax() <= size.y - UIStyle::kSafeTopBottom + 0.5f;
                // Scroll content may pass through the margin, so it is exempt.
                if (!inside && !taps.back().scrolling)
                    problems.push_back("tappable in the safe margin: " + PathOf(g) + " at " + Fmt(area.xMin()) + "," +
                                       Fmt(area.yMin()) + " .. " + Fmt(area.xMax()) + "," + Fmt(area.yMax()));
            },
            false);
    }
    for (size_t i = 0; i < taps.size(); ++i)
        for (size_t j = i + 1; j < taps.size(); ++j) {
            const Rect& a = taps[i].area;
            const Rect& b = taps[j].area;
            // The shared width is the smaller right edge minus the larger left edge: spans 0 to
            // 100 and 90 to 200 share 10, touching spans share 0, and separate ones give a
            // negative number.
            float w = std::min(a.xMax(), b.xMax()) - std::max(a.xMin(), b.xMin());
            float h = std::min(a.yMax(), b.yMax()) - std::max(a.yMin(), b.yMin());
            // Both must exceed half a unit, so neighbours that only touch, or overlap by a
            // rounding error, pass.
            if (w > 0.5f && h > 0.5f)
                problems.push_back("hit areas overlap: " + PathOf(taps[i].object) + " and " + PathOf(taps[j].object));
        }
    return problems;
}
