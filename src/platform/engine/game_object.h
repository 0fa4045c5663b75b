#pragma once
// A named object of a scene: an active flag, a Transform with ordered children, and
// components. GameObjects are created with `GameObject::Create` and owned by their parent or
// their scene; `Destroy` removes one (with its children) at the end of the frame.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/transform.h"

class Scene;

class GameObject final {
public:
    /// A new active object at the end of `parent`'s children, or a root of the active scene.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    /// Destroys the object, its children and their components at the end of this frame.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    /// Keeps a root object (or the root of the given object) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);
    /// The first active object with this name in any loaded scene, or a path "A/B/C" from a root.
    static GameObject* Find(std::string_view nameOrPath);

    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);

    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);
    Transform* transform() const { return transform_; }
    Scene* scene() const;
    bool IsDestroying() const { return destroying_; }
    int layer = 0;
    std::string tag = "Untagged";

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    /// The component as a T, or null. A final class is known by its exact type, which costs a
    /// comparison of type records where a cast walks the class tree (the UI asks every frame).
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T>) {
            const Component& each = *c;
            return typeid(each) == typeid(T) ? static_cast<T*>(c) : nullptr;
        } else {
            return dynamic_cast<T*>(c);
        }
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = As<T>(c.get()); t && !c->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = As<T>(c.get()); t && !c->destroying_) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (auto* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Visits this object and every descendant in hierarchy order (depth first, parents first).
    /// With `includeInactive` false, inactive objects and their subtrees are skipped.
    template <class F>
    void ForEachInHierarchy(F&& f, bool includeInactive = true) const;

private:
    friend class Transform;
    friend class Scene;
    friend class Engine;
    friend class Component;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    // Brings every component's life-cycle state in line with activeInHierarchy for this
    // object and its subtree.
    void RefreshLiveState();
    void MarkDestroying();

    std::string name_;
    bool activeSelf_ = true;
    bool destroying_ = false;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;  // set on roots; children ask their root
    std::vector<std::unique_ptr<Component>> components_;
};

// ---- template definitions -------------------------------------------------------------

template <class F>
void GameObject::ForEachInHierarchy(F&& f, bool includeInactive) const {
    if (!includeInactive && !activeSelf_) return;
    f(const_cast<GameObject*>(this));
    for (int i = 0; i < transform_->childCount(); ++i)
        transform_->GetChild(i)->gameObject()->ForEachInHierarchy(f, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    ForEachInHierarchy(
        [&](GameObject* g) {
            if (!found) found = g->GetComponent<T>();
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    ForEachInHierarchy(
        [&](GameObject* g) {
            for (auto* c : g->GetComponents<T>()) out.push_back(c);
        },
        includeInactive);
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
