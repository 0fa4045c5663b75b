/*
 * Climbs from the object to the root and refuses at the first enabled group with interactable off.
 * A group that ignores its parents ends the climb, but only after its object's other groups are
 * checked.
 */
#include "platform/ui/canvas_group.h"

#include "platform/engine/game_object.h"

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    for (const Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        bool stop = false;
        for (const auto& c : t->gameObject()->components()) {
            auto* g = GameObject::As<CanvasGroup>(c.get());
            if (!g || g->IsDestroying() || !g->isActiveAndEnabled()) continue;
            if (!g->interactable) return false;
            if (g->ignoreParentGroups) stop = true;
        }
        if (stop) break;
    }
    return true;
}
