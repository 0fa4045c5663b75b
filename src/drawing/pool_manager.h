#pragma once
// Hands out pooled scene objects by type. It finds the Pool components below its own object
// when it starts (one per PoolItemType) and lives across scene loads.
#include <map>

#include "drawing/pool.h"
#include "drawing/pool_item_type.h"
#include "platform/engine/component.h"

class PoolManager final : public Component {
public:
    static inline PoolManager* instance = nullptr;
    static PoolManager* GetInstance() { return instance; }

    std::map<PoolItemType, Pool*> poolDic;

    /// Throws std::out_of_range for a type without a pool.
    GameObject* GetItem(PoolItemType itemType, Transform* parent);
    /// Whether a pool of that kind was registered.
    bool HasPool(PoolItemType itemType) const { return poolDic.count(itemType) != 0; }
    void RestoreItem(PoolItemType itemType, GameObject* item);
    /// Registers every active Pool below this object; a second pool of a type already
    /// registered throws std::invalid_argument (the pools before it stay registered).
    void Init();
    /// Makes every registered pool's items in advance.
    void InitPools();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};
