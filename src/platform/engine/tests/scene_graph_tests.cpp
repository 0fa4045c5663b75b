/*
 * Drives game objects, components, transforms and scene switches through the engine and checks the
 * callbacks and state that result. A Recorder component appends tagged callback names to the
 * shared g_calls list, and the tests compare that list or its last entries. Effects that the
 * engine defers, such as Start, destruction and scene loads, are checked after scope.Frame has
 * advanced the engine by a frame. Other checks read the result straight after the call, which pins
 * down that those effects are immediate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/test_support.h"

namespace {
// Kept outside the components so that the record survives them: the tests still read "a.OnDestroy"
// here once the Recorder itself is gone.
std::vector<std::string> g_calls;

class Recorder : public Component {
public:
    explicit Recorder(std::string tag = "r") : tag_(std::move(tag)) {}
    int updates = 0, fixedUpdates = 0;

protected:
    void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag_ + ".Start"); }
    // Logs the first call alone but counts them all, so later frames do not push other entries
    // away from the end of g_calls, where the tests look.
    void Update() override {
        if (updates++ == 0) g_calls.push_back(tag_ + ".Update");
    }
    void FixedUpdate() override { ++fixedUpdates; }
    void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }
    void OnApplicationFocus(bool f) override { g_calls.push_back(tag_ + (f ? ".Focus" : ".Blur")); }

private:
    std::string tag_;
};

class SceneGraphTest : public ::testing::Test {
protected:
    // gtest builds the fixture, and with it the scope, before SetUp, so each test body begins with
    // an empty list.
    void SetUp() override { g_calls.clear(); }
    EngineTestScope scope;
};
}  // namespace

TEST_F(SceneGraphTest, LifeCycleRunsInOrderAndDestroyIsDeferred) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>("a");
    // Awake and OnEnable run inside AddComponent; Start waits for a frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    scope.Frame();
    EXPECT_EQ(g_calls.back(), "a.Update");
    // Index 2 follows the two entries checked above, so the list now reads Awake, OnEnable, Start,
    // Update.
    EXPECT_EQ(g_calls[2], "a.Start");

    go->SetActive(false);
    EXPECT_EQ(g_calls.back(), "a.OnDisable");
    int before = r->updates;
    scope.Frame();
    EXPECT_EQ(r->updates, before);
    go->SetActive(true);
    // Reactivation adds OnEnable again; a second Awake or Start after it would show up as the last
    // entry.
    EXPECT_EQ(g_calls.back(), "a.OnEnable");

    GameObject::Destroy(go);
    EXPECT_TRUE(go->IsDestroying());  // still a valid object until the end of the frame
    EXPECT_EQ(go->name(), "A");
    // The end of this frame carries out the destruction, so go and r must not be used afterwards;
    // the object is looked up by name instead.
    scope.Frame();
    EXPECT_EQ(GameObject::Find("A"), nullptr);
    EXPECT_EQ(g_calls[g_calls.size() - 2], "a.OnDisable");
    EXPECT_EQ(g_calls.back(), "a.OnDestroy");
}

TEST_F(SceneGraphTest, InactiveObjectAwakesWhenFirstActivated) {
    GameObject* parent = GameObject::Create("P");
    // The parent goes inactive before the child exists, so the Recorder is added to an object that
    // was never live, and even Awake is held back.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("C", parent->transform());
    child->AddComponent<Recorder>("c");
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(SceneGraphTest, FixedStepsComeFromAnAccumulatorWithAClamp) {
    auto* r = GameObject::Create("A")->AddComponent<Recorder>();
    scope.Frame(0.05);  // Start runs, then two steps of 0.02 (0.01 carried)
    EXPECT_EQ(r->fixedUpdates, 2);
    // The 0.01 carried over plus this 0.01 makes one more step, so the count goes from 2 to 3.
    scope.Frame(0.01);  // 0.02 accumulated
    EXPECT_EQ(r->fixedUpdates, 3);
    scope.Frame(5.0);   // a hitch: clamped to a third of a second
    // 0.3333 / 0.02 is 16.67, hence 16 whole steps; without the clamp, 5 seconds would ask for
    // about 250.
    EXPECT_EQ(Engine::Instance().fixedStepsLastFrame(), 16);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 3.0f, 1e-6);
}

TEST_F(SceneGraphTest, HierarchyOrderFindAndReparenting) {
    GameObject* root = GameObject::Create("Panel");
    Transform* bg = GameObject::Create("BG", root->transform())->transform();
    GameObject::Create("Close", bg);
    GameObject* title = GameObject::Create("Title", root->transform());
    ASSERT_NE(root->transform()->Find("BG/Close"), nullptr);
    EXPECT_EQ(root->transform()->Find("BG/Missing"), nullptr);
    EXPECT_EQ(GameObject::Find("Panel/BG/Close")->name(), "Close");

    // The order goes from BG, Title to Title, BG, which puts BG at index 1; the next move restores
    // the old order.
    title->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0)->name(), "Title");
    EXPECT_EQ(bg->GetSiblingIndex(), 1);
    title->transform()->SetAsLastSibling();
    EXPECT_EQ(title->transform()->GetSiblingIndex(), 1);

    root->transform()->SetLocalPosition({10, 0, 0});
    root->transform()->SetLocalScale({2, 2, 1});
    GameObject* free = GameObject::Create("Free");
    free->transform()->SetPosition({14, 6, 0});
    // The parent sits at (10, 0) with scale 2, so keeping world (14, 6) needs local ((14 - 10) /
    // 2, 6 / 2) = (2, 3).
    free->transform()->SetParent(root->transform(), true);
    EXPECT_EQ(free->transform()->localPosition(), Vector3(2, 3, 0));
    EXPECT_EQ(free->transform()->position(), Vector3(14, 6, 0));
    // With false the local values stay, so without a parent the old local (2, 3, 0) becomes the
    // world position.
    free->transform()->SetParent(nullptr, false);
    EXPECT_EQ(free->transform()->position(), Vector3(2, 3, 0));

    root->transform()->SetLocalEulerAngles({0, 0, 90});
    // Scale, then rotation, then translation: (1, 0) becomes (2, 0), turns by 90 degrees to (0, 2)
    // and moves to (10, 2). The comparison has a tolerance because the cosine of 90 degrees is not
    // exactly zero in floating point.
    Vector3 p = root->transform()->TransformPoint({1, 0, 0});
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
}

TEST_F(SceneGraphTest, ComponentsInChildrenActiveOnlyOrAll) {
    GameObject* root = GameObject::Create("Root");
    GameObject* a = GameObject::Create("A", root->transform());
    GameObject* b = GameObject::Create("B", root->transform());
    a->AddComponent<Recorder>("a");
    b->AddComponent<Recorder>("b");
    b->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Recorder>(true).size(), 2u);
    // The search upwards starts at the object itself, so b's own Transform is found before the
    // root's.
    EXPECT_EQ(b->GetComponentInParent<Transform>(), b->transform());
    EXPECT_EQ(GameObject::FindObjectsOfType<Recorder>().size(), 1u);
}

TEST_F(SceneGraphTest, SceneSwitchKeepsPersistentObjects) {
    // The callback fills the scene when it is loaded, not at registration.
    SceneManager::RegisterScene("Next", [](Scene&) { GameObject::Create("FromNext"); });
    GameObject* kept = GameObject::Create("Kept");
    kept->AddComponent<Recorder>("k");
    GameObject::DontDestroyOnLoad(kept);
    GameObject::Create("Dropped")->AddComponent<Recorder>("d");
    SceneManager::LoadScene("Next");
    scope.Frame();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "Next");
    EXPECT_NE(GameObject::Find("Kept"), nullptr);
    EXPECT_NE(GameObject::Find("FromNext"), nullptr);
    EXPECT_EQ(GameObject::Find("Dropped"), nullptr);
    // Searches the whole list, since the callbacks of the switch have no fixed position in it.
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "d.OnDestroy"), g_calls.end());
    EXPECT_EQ(std::find(g_calls.begin(), g_calls.end(), "k.OnDestroy"), g_calls.end());

    LogCapture cap;
    SceneManager::LoadScene("Nowhere");
    EXPECT_TRUE(cap.Contains(LogType::Error, "Nowhere"));
}

TEST_F(SceneGraphTest, BackgroundLoadWaitsAtNinetyPercent) {
    SceneManager::RegisterScene("Game", [](Scene&) { GameObject::Create("GameRoot"); });
    auto op = SceneManager::LoadSceneAsync("Game");
    // Must be cleared before the first frame, or the load could activate the scene before the
    // checks below.
    op->allowSceneActivation = false;
    scope.Frames(5);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    // Progress stops at 0.9 and the scene callback has not run yet, so its object cannot be found.
    EXPECT_EQ(GameObject::Find("GameRoot"), nullptr);
    op->allowSceneActivation = true;
    scope.Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_NE(GameObject::Find("GameRoot"), nullptr);
}

TEST_F(SceneGraphTest, FocusReachesLiveComponentsAndExceptionsAreContained) {
    struct Thrower : Component {
        int calls = 0;
        void Update() override {
            ++calls;
            throw std::runtime_error("boom");
        }
    };
    GameObject::Create("A")->AddComponent<Recorder>("a");
    auto* t = GameObject::Create("T")->AddComponent<Thrower>();
    LogCapture cap;
    scope.Frames(2);
    // The throw in the first frame does not keep Update from being called again in the second.
    EXPECT_EQ(t->calls, 2);
    EXPECT_TRUE(cap.Contains(LogType::Exception, "boom"));
    Engine::Instance().SetApplicationFocus(false);
    // Focus changes are delivered inside SetApplicationFocus, with no frame in between.
    EXPECT_EQ(g_calls.back(), "a.Blur");
}

TEST_F(SceneGraphTest, ObjectsCreatedDuringUpdateStartNextFrame) {
    struct Spawner : Component {
        Recorder* spawned = nullptr;
        void Update() override {
            // The null check limits this to one spawn, so the second frame updates the same
            // Recorder.
            if (!spawned) spawned = GameObject::Create("Spawned")->AddComponent<Recorder>("s");
        }
    };
    auto* sp = GameObject::Create("Spawner")->AddComponent<Spawner>();
    scope.Frame();
    ASSERT_NE(sp->spawned, nullptr);
    // The object was created in the middle of this frame's updates, so its own first Update comes
    // a frame later.
    EXPECT_EQ(sp->spawned->updates, 0);
    scope.Frame();
    EXPECT_EQ(sp->spawned->updates, 1);
}
