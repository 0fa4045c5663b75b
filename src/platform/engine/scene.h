#pragma once
// Scenes: named sets of root objects. One scene is active (new roots go there); a persistent
// scene holds the objects kept across scene loads (`GameObject::DontDestroyOnLoad`).
//
// A scene's content is made by a builder function registered under its name (the app
// registers the loading scene and "Game"). Loading a scene replaces the active scene at the
// end of the frame: every object of the old scene is destroyed (OnDisable, OnDestroy), then
// the builder fills the new one.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/game_object.h"

class Scene final {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    const std::string& name() const { return name_; }
    int rootCount() const { return int(roots_.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;
    bool isLoaded = true;

private:
    friend class Transform;
    friend class GameObject;
    friend class SceneManager;
    friend class Engine;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

/// Progress of a background scene load. `progress` rises to 0.9 while the scene loads and
/// stays there until `allowSceneActivation` is set; the switch then happens at the end of a
/// frame and `progress` becomes 1 with `isDone`.
class AsyncOperation final {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::function<void(AsyncOperation&)> completed;

private:
    friend class SceneManager;
    std::string sceneName_;
    int framesLoading_ = 0;
};

class SceneManager final {
public:
    using Builder = std::function<void(Scene&)>;

    static void RegisterScene(std::string name, Builder builder);
    static bool HasScene(std::string_view name);
    /// Switches to the named scene at the end of this frame. An unknown name logs an error and
    /// keeps the current scene.
    static void LoadScene(const std::string& name);
    /// Loads over the next frames; see AsyncOperation. The operation stays valid until done.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene* GetActiveScene();
    static Scene* PersistentScene();
    /// Every loaded scene: the active one first, then the persistent one.
    static std::vector<Scene*> LoadedScenes();

    /// Runs at the end of each frame: advances background loads and performs a pending switch.
    static void ProcessPending();
    /// Destroys every scene and object at once (engine shutdown and test fixtures).
    static void UnloadAll();
    /// Activates a fresh empty scene with this name at once (tests, tools).
    static Scene* CreateEmptyScene(const std::string& name);
};

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (Scene* s : SceneManager::LoadedScenes())
        for (GameObject* root : s->GetRootGameObjects()) {
            if (root->IsDestroying()) continue;
            root->ForEachInHierarchy(
                [&](GameObject* g) {
                    if (g->IsDestroying()) return;
                    for (auto* c : g->GetComponents<T>())
                        if (includeInactive || c->isActiveAndEnabled()) out.push_back(c);
                },
                includeInactive);
        }
    return out;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}
