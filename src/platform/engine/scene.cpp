/*
 * Holds the registered scene builders and two live scenes, the active one and a persistent one
 * that scene changes leave alone. The load calls only record a request; ProcessPending later
 * carries out at most one per call, destroying the old scene's objects, creating the new Scene and
 * running its builder. CreateEmptyScene and UnloadAll act immediately instead. All of them share
 * one static state, so requests made from inside a builder land in the same place.
 */
#include "platform/engine/scene.h"

#include <algorithm>
#include <map>

#include "platform/core/log.h"
#include "platform/engine/engine.h"

namespace {
struct SceneState {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::unique_ptr<Scene> active;
    std::unique_ptr<Scene> persistent;
    std::string pendingLoad;
    std::vector<std::shared_ptr<AsyncOperation>> loading;
};
SceneState& S() {
    static SceneState s;
    return s;
}

// Tears a scene's objects down with their OnDisable/OnDestroy calls, last root first.
void DestroyAllIn(Scene& scene, std::vector<std::unique_ptr<GameObject>>& roots) {
    (void)scene;
    for (auto& r : roots)
        if (!r->IsDestroying()) GameObject::Destroy(r.get());
    Engine::Instance().FlushDestroyed();
}
}  // namespace

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

void SceneManager::RegisterScene(std::string name, Builder builder) { S().builders[std::move(name)] = std::move(builder); }

bool SceneManager::HasScene(std::string_view name) { return S().builders.find(name) != S().builders.end(); }

void SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        return;
    }
    // A single name is kept, so a second call before ProcessPending runs replaces the first.
    S().pendingLoad = name;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    if (!HasScene(name)) {
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been registered");
        op->isDone = true;
        return op;
    }
    S().loading.push_back(op);
    return op;
}

Scene* SceneManager::GetActiveScene() {
    if (!S().active) S().active = std::make_unique<Scene>("Untitled");
    return S().active.get();
}

Scene* SceneManager::PersistentScene() {
    if (!S().persistent) S().persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    return S().persistent.get();
}

std::vector<Scene*> SceneManager::LoadedScenes() {
    std::vector<Scene*> out;
    if (S().active) out.push_back(S().active.get());
    if (S().persistent) out.push_back(S().persistent.get());
    return out;
}

Scene* SceneManager::CreateEmptyScene(const std::string& name) {
    auto& s = S();
    if (s.active) DestroyAllIn(*s.active, s.active->roots_);
    s.active = std::make_unique<Scene>(name);
    return s.active.get();
}

void SceneManager::ProcessPending() {
    auto& s = S();
    // Background loads: the content is ready after a frame (scene builders run at activation),
    // so progress reaches 0.9 at once and waits there for permission.
    std::shared_ptr<AsyncOperation> activating;
    for (auto& op : s.loading) {
        ++op->framesLoading_;
        // Counts calls, not time: the first gives 0.45, the second 0.9, and min holds later ones
        // there.
        op->progress = std::min(0.9f, 0.45f * float(op->framesLoading_));
        // The first ready operation in request order wins; others that are ready wait for a later
        // call.
        if (op->progress >= 0.9f && op->allowSceneActivation && !activating) activating = op;
    }
    if (activating) {
        s.pendingLoad = activating->sceneName_;
        std::erase(s.loading, activating);
    }
    if (s.pendingLoad.empty()) return;
    // Emptied before teardown and building, so a LoadScene made during those steps stays recorded
    // for the next call.
    std::string name = std::exchange(s.pendingLoad, {});
    auto it = s.builders.find(name);
    if (it == s.builders.end()) return;
    if (s.active) DestroyAllIn(*s.active, s.active->roots_);
    // Made active before the builder runs, so GetActiveScene inside the builder returns the new
    // scene.
    s.active = std::make_unique<Scene>(name);
    Builder builder = it->second;  // a builder may register scenes
    builder(*s.active);
    // Reported only after the builder has returned, so the callback runs with the scene built; the
    // local shared pointer keeps the operation alive although it has left the list.
    if (activating) {
        activating->progress = 1.0f;
        activating->isDone = true;
        if (activating->completed) activating->completed(*activating);
    }
}

// Registered builders survive, so scenes can be loaded again afterwards; operations still in the
// list are dropped without being marked done.
void SceneManager::UnloadAll() {
    auto& s = S();
    s.pendingLoad.clear();
    s.loading.clear();
    if (s.active) DestroyAllIn(*s.active, s.active->roots_);
    if (s.persistent) DestroyAllIn(*s.persistent, s.persistent->roots_);
    s.active.reset();
    s.persistent.reset();
}
