/*
 * Keeps at most one sketch instance alive, replacing the old one on each show.
 */
#include "completion/spine_controller.h"

#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"

bool SpineController::ShowSpine(const Prefab* prefab) {
    HideSpine();
    GameObject* root = Instantiate(prefab, transform());
    // The old sketch has already been dropped, so a failed build leaves spineRoot null.
    if (!root) return false;
    root->transform()->SetLocalScale({1, 1, 1});
    root->transform()->SetLocalPosition({0, 0, 0});
    spineRoot = root;
    return true;
}

void SpineController::HideSpine() {
    if (!spineRoot) return;
    GameObject::Destroy(spineRoot);
    spineRoot = nullptr;
}
