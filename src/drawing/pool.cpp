/*
 * Recycles scene objects by reparenting them: whatever hangs under the pool's own transform counts
 * as idle, so taking an item moves it out and restoring it moves it back.
 */
#include "drawing/pool.h"

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"

void Pool::PreLoadPrefabs() {
    for (int i = 0; i < preLoadCount && i < maxCount; ++i) {
        GameObject* item = Instantiate(prefab, transform());
        if (!item) return;  // Instantiate logged why
        item->SetActive(false);
    }
}

GameObject* Pool::GetItem(Transform* parent) {
    GameObject* item = nullptr;
    if (transform()->childCount() == 0) {
        item = Instantiate(prefab, parent);
        if (!item) return nullptr;
    } else {
        item = transform()->GetChild(0)->gameObject();
        item->transform()->SetParent(parent, false);
    }
    // A reused item still has the scale of its last use, so callers start from a known one.
    item->transform()->SetLocalScale(Vector3(1, 1, 1));
    return item;
}

void Pool::RestoreItem(GameObject* item) {
    if (!item) return;
    item->transform()->SetParent(transform(), false);
    item->SetActive(false);
}
