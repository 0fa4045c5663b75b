/*
 * Checks the two singleton bases: the scene component kind through `SingletonProbe`, the plain
 * kind through `PlainService`. Both keep their instance in a static, so tests must not leave one
 * behind. The probe's pointer is forgotten in its destructor, which is why each block can open a
 * new `EngineTestScope` and expect a different instance.
 */
#include <gtest/gtest.h>

#include "infra/mono_singleton.h"
#include "infra/singleton.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/test_support.h"

// Declared outside the unnamed namespace, so its demangled name is the plain one expected in the
// object's name.
class SingletonProbe final : public MonoSingleton<SingletonProbe> {
public:
    // Static because the probe is created inside `Instance()`, before a test could set a flag on
    // the object.
    static inline bool askInAwake = false;
    SingletonProbe* seenInAwake = nullptr;

protected:
    void Awake() override {
        // When the instance is being made, this call runs inside the outer `Instance()` on the
        // same thread, so it takes a lock already held.
        if (askInAwake) seenInAwake = Instance();
    }
};

namespace {
TEST(MonoSingleton, MadeOnDemandAndKeptAcrossSceneLoads) {
    EngineTestScope scope;
    SingletonProbe* probe = SingletonProbe::Instance();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->gameObject()->name(), "(Singleton) SingletonProbe");
    EXPECT_EQ(SingletonProbe::Instance(), probe);

    SceneManager::RegisterScene("Next", [](Scene&) {});
    SceneManager::LoadScene("Next");
    scope.Frame();
    EXPECT_EQ(SingletonProbe::Instance(), probe);
    // The count rules out a second probe made beside the surviving one.
    EXPECT_EQ(GameObject::FindObjectsOfType<SingletonProbe>().size(), 1u);

    // Destroyed: the next access looks again instead of answering a dead object.
    GameObject::Destroy(probe->gameObject());
    scope.Frame();
    SingletonProbe* again = SingletonProbe::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GameObject::FindObjectsOfType<SingletonProbe>(), std::vector<SingletonProbe*>{again});
}

TEST(MonoSingleton, FindsTheSceneInstanceAndRefusesDuplicates) {
    {
        EngineTestScope scope;
        GameObject* go = GameObject::Create("Placed");
        SingletonProbe* placed = go->AddComponent<SingletonProbe>();
        LogCapture log;
        EXPECT_EQ(SingletonProbe::Instance(), placed);
        EXPECT_TRUE(log.Contains(LogType::Log, "单例已经创建过了 Placed"));
    }
    {
        EngineTestScope scope;
        SingletonProbe* first = GameObject::Create("First")->AddComponent<SingletonProbe>();
        GameObject::Create("Second")->AddComponent<SingletonProbe>();
        LogCapture log;
        EXPECT_EQ(SingletonProbe::Instance(), first);
        EXPECT_TRUE(log.Contains(LogType::Error, "不能重复创建单例"));
        EXPECT_EQ(GameObject::FindObjectsOfType<SingletonProbe>().size(), 2u);  // nothing made
        log.Clear();
        // The cached pointer is returned before any search, so the duplicate is not reported
        // again.
        EXPECT_EQ(SingletonProbe::Instance(), first);
        EXPECT_FALSE(log.Contains("不能重复创建单例"));
    }
    {
        // An inactive one does not count.
        EngineTestScope scope;
        GameObject* hidden = GameObject::Create("Hidden");
        hidden->SetActive(false);
        // The object is already inactive when the probe is added, so the lookup finds nothing and
        // makes a new object.
        hidden->AddComponent<SingletonProbe>();
        EXPECT_NE(SingletonProbe::Instance()->gameObject(), hidden);
    }
}

TEST(MonoSingleton, AwakeMayAskForTheInstance) {
    EngineTestScope scope;
    SingletonProbe::askInAwake = true;
    SingletonProbe* probe = SingletonProbe::Instance();
    // Reset at once, as the flag would otherwise carry over into later tests.
    SingletonProbe::askInAwake = false;
    EXPECT_EQ(probe->seenInAwake, probe);
    EXPECT_EQ(GameObject::FindObjectsOfType<SingletonProbe>().size(), 1u);
}

struct PlainService : SingleTon<PlainService> {
    int value = 0;
};

TEST(SingleTon, MadeOnFirstUseAndReplaceable) {
    // Starts from no instance, whatever ran before; the last line likewise drops the replacement.
    PlainService::SetInstance(nullptr);
    PlainService* a = PlainService::Instance();
    a->value = 3;
    EXPECT_EQ(PlainService::Instance(), a);
    auto replacement = std::make_unique<PlainService>();
    PlainService* b = replacement.get();
    // Replacing destroys the object behind `a`, so `a` must not be used from here on.
    PlainService::SetInstance(std::move(replacement));
    EXPECT_EQ(PlainService::Instance(), b);
    EXPECT_EQ(PlainService::Instance()->value, 0);
    PlainService::SetInstance(nullptr);
}
}  // namespace
