/*
 * Checks pooled items from preloading to reuse, first on one Pool, then through PoolManager's
 * lookup by type. The fixture registers an item template and configures pools by hand. The tests
 * then call PreLoadPrefabs or Init themselves, or let a frame run the manager's start. Items move
 * between a pool's transform and a target's, so child counts and parents show where each one is.
 */
#include <gtest/gtest.h>

#include "drawing/pool.h"
#include "drawing/pool_manager.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/test_support.h"

namespace {
class PoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::RegisterTemplate("Test/PoolItem", [](Transform* parent) {
            GameObject* g = GameObject::Create("Item", parent);
            g->SetActive(false);
            return g;
        });
        prefab = Resources::LoadTemplate("Test/PoolItem");
    }
    // Constructed with the fixture, so the engine scope already exists when SetUp registers and
    // loads the template.
    EngineTestScope scope;
    const Prefab* prefab = nullptr;

    // The fields are filled in after AddComponent, so preloading has to come later: by a direct
    // call, or by the manager's start.
    Pool* MakePool(Transform* parent, PoolItemType type, int preload, int max) {
        GameObject* g = GameObject::Create("Pool", parent);
        Pool* p = g->AddComponent<Pool>();
        p->itemType = type;
        p->prefab = prefab;
        p->preLoadCount = preload;
        p->maxCount = max;
        return p;
    }
};
}  // namespace

TEST_F(PoolTest, PreloadIsBoundedByMaxCountAndItemsComeFirstChildFirst) {
    Pool* pool = MakePool(nullptr, PoolItemType::普通形状, 10, 4);
    // Asks for 10 with a maximum of 4, so 4 idle items are made.
    pool->PreLoadPrefabs();
    ASSERT_EQ(pool->transform()->childCount(), 4);
    GameObject* firstIdle = pool->transform()->GetChild(0)->gameObject();
    GameObject* target = GameObject::Create("Target");
    std::vector<GameObject*> got;
    // Five requests against four idle items: maxCount bounds the preload, not the number handed
    // out.
    for (int i = 0; i < 5; ++i) got.push_back(pool->GetItem(target->transform()));
    EXPECT_EQ(got[0], firstIdle);
    EXPECT_EQ(pool->transform()->childCount(), 0);
    EXPECT_EQ(target->transform()->childCount(), 5);  // the fifth is new, made under the target
    EXPECT_EQ(got[4]->transform()->parent(), target->transform());
    for (GameObject* g : got) EXPECT_FALSE(g->activeSelf());  // not activated here

    // Dirties both scale and active state, so the checks below can tell a reset item from one
    // merely moved back.
    got[2]->transform()->SetLocalScale({3, 3, 3});
    got[2]->SetActive(true);
    pool->RestoreItem(got[2]);
    EXPECT_FALSE(got[2]->activeSelf());
    EXPECT_EQ(got[2]->transform()->parent(), pool->transform());
    GameObject* again = pool->GetItem(target->transform());
    EXPECT_EQ(again, got[2]);
    EXPECT_EQ(again->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(again->activeSelf());
}

TEST_F(PoolTest, ManagerFindsItsPoolsWhenItStarts) {
    GameObject* root = GameObject::Create("Pools");
    auto* manager = root->AddComponent<PoolManager>();
    EXPECT_EQ(PoolManager::GetInstance(), manager);
    MakePool(root->transform(), PoolItemType::画线起点特效, 2, 2);
    MakePool(root->transform(), PoolItemType::多余形状, 1, 5);
    // Switched off before the first frame, so the manager registers two of the three pools, and
    // asking for this type throws below.
    Pool* inactive = MakePool(root->transform(), PoolItemType::气泡文字, 1, 1);
    inactive->gameObject()->SetActive(false);
    scope.Frame();  // Start: Init and InitPools
    EXPECT_EQ(manager->poolDic.size(), 2u);
    GameObject* parent = GameObject::Create("Parent");
    GameObject* item = manager->GetItem(PoolItemType::画线起点特效, parent->transform());
    ASSERT_TRUE(item);
    EXPECT_EQ(item->transform()->parent(), parent->transform());
    manager->RestoreItem(PoolItemType::画线起点特效, item);
    EXPECT_THROW(manager->GetItem(PoolItemType::气泡文字, parent->transform()), std::out_of_range);
    EXPECT_THROW(manager->RestoreItem(PoolItemType::图集Item, item), std::out_of_range);
}

TEST_F(PoolTest, TwoPoolsOfOneTypeFailInit) {
    GameObject* root = GameObject::Create("Pools");
    auto* manager = root->AddComponent<PoolManager>();
    MakePool(root->transform(), PoolItemType::普通形状, 0, 0);
    MakePool(root->transform(), PoolItemType::普通形状, 0, 0);
    // The second pool of the type makes Init throw, while the first stays registered, hence one
    // entry.
    EXPECT_THROW(manager->Init(), std::invalid_argument);
    EXPECT_EQ(manager->poolDic.size(), 1u);
}
