#pragma once
// One pool of scene objects of one PoolItemType. Idle items are inactive children of the pool's
// own object; handing one out moves it under the caller's parent. New items are instantiated
// from `prefab` when the pool is empty: `maxCount` only bounds how many are made in advance.
#include "drawing/pool_item_type.h"
#include "platform/engine/component.h"

class GameObject;
class Prefab;
class Transform;

class Pool final : public Component {
public:
    PoolItemType itemType = PoolItemType::普通形状;
    const Prefab* prefab = nullptr;
    int preLoadCount = 0;
    int maxCount = 0;

    /// Makes min(preLoadCount, maxCount) inactive items under the pool.
    void PreLoadPrefabs();
    /// The first idle item, moved under `parent`, or a new instance made under `parent` (its
    /// active state is the template's); local scale (1, 1, 1) either way, not activated.
    GameObject* GetItem(Transform* parent);
    /// Parks `item` under the pool, inactive.
    void RestoreItem(GameObject* item);
};
