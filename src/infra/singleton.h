#pragma once
// `SingleTon<T>`: the single instance of a plain class `T` (derive as
// `class LocalDataManager final : public SingleTon<LocalDataManager>`). Made with `T`'s default
// constructor on first access (a private constructor needs `friend class SingleTon<T>;`). Main
// thread only: the first access is not guarded.
#include <memory>
#include <utility>

template <class T>
class SingleTon {
public:
    static T* Instance() {
        if (!_instance) _instance.reset(new T());
        return _instance.get();
    }
    /// Replaces the instance (nullptr: the next access makes a new one).
    static void SetInstance(std::unique_ptr<T> instance) { _instance = std::move(instance); }

protected:
    SingleTon() = default;
    ~SingleTon() = default;

private:
    static inline std::unique_ptr<T> _instance;
};
