#pragma once
// Watches the connection for the whole process: 0.3 s after it starts and then every 4 s, the
// no-network overlay (`canvas`) is shown exactly while the device is offline.
#include "platform/engine/component.h"

class GameObject;

class CheckNetWorkManager final : public Component {
public:
    GameObject* canvas = nullptr;
    /// One check now (the timer calls it).
    void Check();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    int timer_ = 0;
};

/// The watcher with its overlay (a banner with the message; it does not block play), kept
/// across scene loads.
CheckNetWorkManager* CreateCheckNetWorkManager();
