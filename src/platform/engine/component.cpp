/*
 * Gives a component its links to the owning object, falling back to null or an empty name while it
 * has none, and leaves the effects of enabling to GameObject::RefreshLiveState.
 */
#include "platform/engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

Transform* Component::transform() const { return gameObject_ ? gameObject_->transform() : nullptr; }

const std::string& Component::name() const {
    static const std::string empty;
    return gameObject_ ? gameObject_->name() : empty;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (gameObject_) gameObject_->RefreshLiveState();
}

std::string Component::TypeName() const { return DemangledTypeName(typeid(*this)); }

std::string DemangledTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns malloc'd text, hence std::free as the deleter; a nonzero status falls
    // back to the raw type name.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}
