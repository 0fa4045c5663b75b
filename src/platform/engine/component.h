#pragma once
// A behaviour attached to a GameObject. The engine calls, in this order over a component's life:
//   Awake      once, when it first exists on an object that is active in the hierarchy
//   OnEnable   each time it becomes live (enabled, and its object active in the hierarchy)
//   Start      once, before its first FixedUpdate/Update
//   FixedUpdate every fixed step (0.02 s of game time), Update every frame, LateUpdate after
//              every Update of the frame
//   OnApplicationFocus when the window gains or loses focus
//   OnDisable  each time it stops being live
//   OnDestroy  once, when it is destroyed (at the end of the frame of the Destroy call)
// Components are owned by their GameObject; everyone else holds plain pointers that stay valid
// until the end of the frame in which the component or its object is destroyed.
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

class GameObject;
class Transform;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    /// Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const { return live_; }
    /// Destroy was called on this component or its object (it still exists until frame end).
    bool IsDestroying() const { return destroying_; }

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// The readable class name ("Toast", "GameControl").
    std::string TypeName() const;

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class Transform;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;
    bool destroying_ = false;
    int liveIndex_ = -1;
    int pendingIndex_ = -1;  // slot in the engine's list of components waiting for Start
};

/// "Toast" for `class Toast`, "ns::Outer::Inner" for nested names.
std::string DemangledTypeName(const std::type_info& type);

/// A component that enables itself only while a behaviour wants it: helper for tests and tools.
template <class T>
concept ComponentType = std::is_base_of_v<Component, T>;
