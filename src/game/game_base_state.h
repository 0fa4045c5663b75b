#pragma once
// One state of the level's state machine. The manager calls UpdateState every fixed step while
// the state is current and forwards the touch surface's presses and releases to it.
#include "platform/core/vector2.h"

class GameBaseState {
public:
    virtual ~GameBaseState() = default;
    virtual void EnterState() = 0;
    virtual void UpdateState() = 0;
    virtual void InputPressed() = 0;
    virtual void InputReleased() = 0;
    /// Movement deltas are never forwarded; every state ignores them.
    virtual void InputDelta(Vector2 delta) = 0;
};
