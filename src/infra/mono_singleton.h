#pragma once
// `MonoSingleton<T>`: the single instance of a scene component `T` (derive as
// `class Toast final : public MonoSingleton<Toast>`).
//
// `T::Instance()` returns the instance, looking it up on first use: the first active `T` in the
// loaded scenes, or, when there is none, a new object "(Singleton) T" carrying a new `T`, kept
// across scene loads. More than one active `T` is logged as an error and the first found is
// used. The instance is forgotten when its component is destroyed, so a later call looks again.
// The lookup holds a per-type lock; it is re-entrant, so `T::Awake` may itself ask for
// `T::Instance()`.
#include <mutex>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"

template <class T>
class MonoSingleton : public Component {
public:
    static T* Instance() {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (_instance) return _instance;

        auto found = GameObject::FindObjectsOfType<T>();
        if (!found.empty()) SetInstance(found.front());
        if (found.size() > 1) {
            Debug::LogError("不能重复创建单例");
            return _instance;
        }
        if (found.empty()) {
            // Made inactive and woken only once it is the instance, so that its Awake can ask
            // for the instance and get this very component.
            GameObject* go = GameObject::Create("(Singleton) " + DemangledTypeName(typeid(T)));
            go->SetActive(false);
            SetInstance(go->AddComponent<T>());
            GameObject::DontDestroyOnLoad(go);
            go->SetActive(true);
        } else {
            Debug::Log("单例已经创建过了 " + found.front()->gameObject()->name());
        }
        return _instance;
    }

protected:
    MonoSingleton() = default;
    ~MonoSingleton() override {
        std::lock_guard<std::recursive_mutex> guard(_lock);
        if (_instanceBase == this) {
            _instance = nullptr;
            _instanceBase = nullptr;
        }
    }

private:
    static void SetInstance(T* instance) {
        _instance = instance;
        _instanceBase = instance;
    }

    static inline T* _instance = nullptr;
    // The same object seen as this base, to recognise it in the destructor (where the derived
    // part is already gone).
    static inline MonoSingleton* _instanceBase = nullptr;
    static inline std::recursive_mutex _lock;
};
