#pragma once
// `Delegate<Args...>`: a callable that knows who it is. Timers and the event center need to
// find a callback again (to clear it, to merge repeated requests, to remove a listener), so a
// delegate carries an identity besides the code it runs, and for some forms a target object
// with its class.
//
// The forms and when two delegates are equal:
//   Delegate<>::Bind(obj, &Cls::Method)   same method on the same object. Target: obj, its
//                                         dynamic class.
//   Delegate<>::Bind(owner, lambda)       same lambda expression with the same owner (captured
//                                         values do not take part). Target: owner, its dynamic
//                                         class.
//   Delegate<>(&FreeFunction)             same function. No target.
//   Delegate<>(captureless lambda)        same lambda expression.
//   Delegate<>(lambda with captures)      only copies of this very delegate: each construction
//                                         makes a new identity, as a closure object would.
// For lambdas without an owner the closure type stands in for the target's class; a lambda
// written inside a member function of `Cls` has a type nested in `Cls` ("Cls::Run()::{lambda}"),
// so it counts as belonging to `Cls` when timers are cleared by class.
// An empty delegate (default or nullptr) equals only another empty one and calling it does
// nothing.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "platform/engine/component.h"

namespace delegate_detail {
// The address of the most derived object, so that one object seen through different bases
// compares equal.
template <class C>
const void* ObjectAddress(const C* obj) {
    if constexpr (std::is_polymorphic_v<C>)
        return obj ? dynamic_cast<const void*>(obj) : nullptr;
    else
        return obj;
}
template <class C>
const std::type_info& DynamicType(const C* obj) {
    if constexpr (std::is_polymorphic_v<C>)
        return obj ? typeid(*obj) : typeid(C);
    else
        return typeid(C);
}
}  // namespace delegate_detail

template <class... Args>
class Delegate {
public:
    Delegate() = default;
    Delegate(std::nullptr_t) {}  // NOLINT: an empty callback reads naturally as nullptr
    Delegate(void (*fn)(Args...)) {  // NOLINT: implicit, like a method group
        if (fn) impl_ = std::make_shared<FunctionImpl>(fn);
    }
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, Delegate> && !std::is_pointer_v<std::decay_t<F>> &&
                 !std::is_null_pointer_v<std::decay_t<F>> && std::is_class_v<std::decay_t<F>> &&
                 std::is_invocable_v<std::decay_t<F>&, Args...>)
    Delegate(F&& f) {  // NOLINT: implicit, so that a lambda can be passed where a callback is asked
        impl_ = std::make_shared<LambdaImpl<std::decay_t<F>>>(std::forward<F>(f));
    }

    /// `method` called on `obj`. `obj` must outlive every call of the delegate.
    template <class C, class M>
        requires std::is_base_of_v<M, C>
    static Delegate Bind(C* obj, void (M::*method)(Args...)) {
        Delegate d;
        if (obj && method)
            d.impl_ = std::make_shared<MemberImpl<M, void (M::*)(Args...)>>(
                obj, method, delegate_detail::ObjectAddress(obj), delegate_detail::DynamicType(obj));
        return d;
    }
    template <class C, class M>
        requires std::is_base_of_v<M, C>
    static Delegate Bind(const C* obj, void (M::*method)(Args...) const) {
        Delegate d;
        if (obj && method)
            d.impl_ = std::make_shared<MemberImpl<const M, void (M::*)(Args...) const>>(
                obj, method, delegate_detail::ObjectAddress(obj), delegate_detail::DynamicType(obj));
        return d;
    }
    /// A lambda (or any callable) that belongs to `owner`: equal to another made from the same
    /// lambda expression for the same owner, and cleared with the owner's class.
    template <class C, class F>
        requires(std::is_class_v<C> && std::is_invocable_v<std::decay_t<F>&, Args...>)
    static Delegate Bind(const C* owner, F&& f) {
        Delegate d;
        d.impl_ = std::make_shared<OwnedImpl<std::decay_t<F>>>(std::forward<F>(f),
                                                                delegate_detail::ObjectAddress(owner),
                                                                &delegate_detail::DynamicType(owner));
        return d;
    }

    explicit operator bool() const { return impl_ != nullptr; }

    /// Calls the function; an empty delegate does nothing.
    void operator()(Args... args) const {
        if (impl_) impl_->Invoke(std::forward<Args>(args)...);
    }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        if (a.impl_ == b.impl_) return true;
        if (!a.impl_ || !b.impl_) return false;
        if (typeid(*a.impl_) != typeid(*b.impl_)) return false;
        return a.impl_->SameAs(*b.impl_);
    }

    /// The object the delegate is bound to, or nullptr (free functions, lambdas without owner).
    const void* Target() const { return impl_ ? impl_->target : nullptr; }
    /// Whether the delegate belongs to a class at all (free functions do not).
    bool HasTargetClass() const { return impl_ && impl_->targetType; }
    /// The readable name of the target's class ("GameControl", "Outer::Inner"), or "".
    std::string TargetClassName() const {
        return HasTargetClass() ? DemangledTypeName(*impl_->targetType) : std::string();
    }

private:
    struct Impl {
        virtual ~Impl() = default;
        virtual void Invoke(Args... args) const = 0;
        // Called only with an Impl of the same concrete type.
        virtual bool SameAs(const Impl& other) const = 0;
        const void* target = nullptr;
        const std::type_info* targetType = nullptr;
    };

    struct FunctionImpl final : Impl {
        explicit FunctionImpl(void (*f)(Args...)) : fn(f) {}
        void Invoke(Args... args) const override { fn(std::forward<Args>(args)...); }
        bool SameAs(const Impl& other) const override { return fn == static_cast<const FunctionImpl&>(other).fn; }
        void (*fn)(Args...);
    };

    // Keyed on the class that declares the method, so that one object bound through different
    // pointer types gives equal delegates.
    template <class M, class P>
    struct MemberImpl final : Impl {
        MemberImpl(M* o, P m, const void* address, const std::type_info& type) : obj(o), method(m) {
            this->target = address;
            this->targetType = &type;
        }
        void Invoke(Args... args) const override { (obj->*method)(std::forward<Args>(args)...); }
        bool SameAs(const Impl& other) const override {
            auto& o = static_cast<const MemberImpl&>(other);
            return this->target == o.target && method == o.method;
        }
        M* obj;
        P method;
    };

    template <class F>
    struct LambdaImpl final : Impl {
        template <class G>
        explicit LambdaImpl(G&& g) : f(std::forward<G>(g)) {
            this->targetType = &typeid(F);
        }
        void Invoke(Args... args) const override { f(std::forward<Args>(args)...); }
        // A captureless lambda is the same whatever object holds it; one with captures is
        // only ever equal to itself (copies share this Impl).
        bool SameAs(const Impl& other) const override { return std::is_empty_v<F> || this == &other; }
        mutable F f;
    };

    template <class F>
    struct OwnedImpl final : Impl {
        template <class G>
        OwnedImpl(G&& g, const void* owner, const std::type_info* ownerType) : f(std::forward<G>(g)) {
            this->target = owner;
            this->targetType = ownerType;
        }
        void Invoke(Args... args) const override { f(std::forward<Args>(args)...); }
        bool SameAs(const Impl& other) const override { return this->target == other.target; }
        mutable F f;
    };

    std::shared_ptr<const Impl> impl_;
};

/// A callback without arguments: what timers run.
using Action = Delegate<>;
