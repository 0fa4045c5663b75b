/*
 * Builds the object tree and decides when components get Awake, OnEnable and OnDisable. A root is
 * owned by its scene's list and a child by its parent's transform. SetActive and
 * Component::SetEnabled both end in RefreshLiveState, which compares the wanted state with live_
 * and tells the engine of a change before making the callback. Destroy only marks and queues;
 * Engine::FlushDestroyed later makes the last callbacks and frees the memory, so pointers hold
 * until then.
 */
#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"

GameObject::GameObject(std::string name) : name_(std::move(name)) {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    t->awoken_ = t->started_ = true;  // the transform has no life-cycle calls
    // The transform takes slot 0 for good, which is why the life-cycle loops here and in the
    // engine start at index 1.
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Normally every component has gone through OnDisable/OnDestroy already; this only makes
    // sure the engine forgets them when an object is torn down wholesale.
    auto& engine = Engine::Instance();
    for (auto& c : components_)
        if (c->live_) engine.ComponentLeftLive(c.get());
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* raw = owned.get();
    // Only a root gets scene_ set; for a child, scene() climbs to the root and reads it there, so
    // nothing needs updating further down the tree.
    if (parent) {
        raw->transform_->parent_ = parent;
        parent->children_.push_back(std::move(owned));
    } else {
        Scene* scene = SceneManager::GetActiveScene();
        raw->scene_ = scene;
        scene->roots_.push_back(std::move(owned));
    }
    return raw;
}

Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->transform_->parent_) g = g->transform_->parent_->gameObject();
    return g->scene_;
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshLiveState();
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    if (destroying_) c->destroying_ = true;
    if (activeInHierarchy()) {
        // Set before the call, so that a refresh triggered from inside Awake, say by SetEnabled,
        // does not run Awake a second time.
        c->awoken_ = true;
        c->Awake();
        // Awake may have disabled or destroyed the component or deactivated the object, so all of
        // it is checked again. If Awake toggled enabled off and on, the nested refresh already
        // made it live, and live_ stops a second OnEnable.
        if (c->enabled_ && !c->destroying_ && !c->live_ && activeInHierarchy()) {
            c->live_ = true;
            Engine::Instance().ComponentBecameLive(c);
            c->OnEnable();
        }
    }
}

void GameObject::RefreshLiveState() {
    bool active = activeInHierarchy();
    // Index loops: a callback may add components or children.
    for (size_t i = 1; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (active && !c->awoken_) {
            c->awoken_ = true;
            c->Awake();
            active = activeInHierarchy();
        }
        bool shouldBeLive = active && c->enabled_ && c->awoken_;
        if (shouldBeLive == c->live_) continue;
        // Stored before the callback: a nested refresh from OnEnable or OnDisable then finds the
        // state already matching and does not repeat the call.
        c->live_ = shouldBeLive;
        if (shouldBeLive) {
            Engine::Instance().ComponentBecameLive(c);
            c->OnEnable();
        } else {
            Engine::Instance().ComponentLeftLive(c);
            c->OnDisable();
        }
    }
    for (int i = 0; i < transform_->childCount(); ++i) transform_->GetChild(i)->gameObject()->RefreshLiveState();
}

void GameObject::MarkDestroying() {
    destroying_ = true;
    for (auto& c : components_) c->destroying_ = true;
    for (int i = 0; i < transform_->childCount(); ++i) transform_->GetChild(i)->gameObject()->MarkDestroying();
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->destroying_) return;
    // Marks the whole subtree at once, so a later Destroy on a descendant returns early, and a
    // descendant queued before is recognised by FlushDestroyed as going with its parent.
    object->MarkDestroying();
    Engine::Instance().ScheduleDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) {
        Debug::LogError("Destroying a Transform is not allowed; destroy its GameObject instead");
        return;
    }
    if (component->destroying_) return;
    component->destroying_ = true;
    Engine::Instance().ScheduleDestroy(component);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = object->transform_->root();
    GameObject* g = root->gameObject();
    Scene* persistent = SceneManager::PersistentScene();
    Scene* from = g->scene_;
    if (from == persistent) return;
    auto& slots = from->roots_;
    auto it = std::find_if(slots.begin(), slots.end(), [&](auto& p) { return p.get() == g; });
    if (it == slots.end()) return;
    // Ownership is taken out before the erase; erasing a slot that still held the pointer would
    // delete the object and everything below it.
    auto owned = std::move(*it);
    slots.erase(it);
    g->scene_ = persistent;
    persistent->roots_.push_back(std::move(owned));
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    // With a slash, the first part must name a root and the rest is looked up beneath it: "A/B/C"
    // needs a root "A", then Find("B/C") on its transform.
    size_t slash = nameOrPath.find('/');
    for (Scene* s : SceneManager::LoadedScenes()) {
        for (GameObject* root : s->GetRootGameObjects()) {
            if (!root->activeSelf() || root->destroying_) continue;
            if (slash != std::string_view::npos) {
                if (root->name() != nameOrPath.substr(0, slash)) continue;
                if (Transform* t = root->transform()->Find(nameOrPath.substr(slash + 1));
                    t && t->gameObject()->activeInHierarchy())
                    return t->gameObject();
                continue;
            }
            GameObject* found = nullptr;
            root->ForEachInHierarchy(
                [&](GameObject* g) {
                    if (!found && !g->destroying_ && g->name() == nameOrPath) found = g;
                },
                false);
            if (found) return found;
        }
    }
    return nullptr;
}
