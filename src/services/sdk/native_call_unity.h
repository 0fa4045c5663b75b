#pragma once
// The scene object through which the native side may call into the game by name.
#include "platform/engine/component.h"

class NativeCallUnity final : public Component {
public:
    /// Called by the native side when its ads SDK is ready. No ads adapter is part of this
    /// build, so there is nothing to install.
    void InitAdsMethod() {}
};
