/*
 * Routes requests for pooled objects to the pool of their type through one map. Awake publishes
 * the shared instance, and Start then registers the pools and preloads them, so a request that
 * comes while the map is still empty throws.
 */
#include "drawing/pool_manager.h"

#include <stdexcept>
#include <string>

#include "platform/engine/game_object.h"

namespace {
Pool& PoolFor(std::map<PoolItemType, Pool*>& pools, PoolItemType type) {
    auto it = pools.find(type);
    if (it == pools.end() || !it->second)
        throw std::out_of_range("PoolManager: no pool for item type " + std::to_string(int(type)));
    return *it->second;
}
}  // namespace

GameObject* PoolManager::GetItem(PoolItemType itemType, Transform* parent) {
    return PoolFor(poolDic, itemType).GetItem(parent);
}

void PoolManager::RestoreItem(PoolItemType itemType, GameObject* item) { PoolFor(poolDic, itemType).RestoreItem(item); }

void PoolManager::Init() {
    for (Pool* pool : GetComponentsInChildren<Pool>(false)) {
        if (!pool->isActiveAndEnabled()) continue;
        if (!poolDic.emplace(pool->itemType, pool).second)
            throw std::invalid_argument("PoolManager: two pools for item type " + std::to_string(int(pool->itemType)));
    }
}

void PoolManager::InitPools() {
    for (auto& [type, pool] : poolDic) pool->PreLoadPrefabs();
}

void PoolManager::Awake() {
    instance = this;
    GameObject::DontDestroyOnLoad(gameObject());
}

void PoolManager::Start() {
    Init();
    InitPools();
}

void PoolManager::OnDestroy() {
    // Another manager's Awake may have replaced the pointer by now, and clearing it then would
    // drop the one in use.
    if (instance == this) instance = nullptr;
}
