#pragma once
// Escape (Android back) goes back one screen: it closes the top panel (a test advertisement,
// the parental gate, a settings panel, the debug panel, the quit question), leaves a level for
// the album list, and on the album list asks before quitting. Panels of other screens put their
// own step in front with `AddHandler` (a handler returns true when it took the key).
//
// The platform calls `Request()` for each key press (any thread); the step runs in the next
// frame on the main thread.
#include <functional>

#include "platform/engine/component.h"

class GameObject;

class BackNavigation final : public Component {
public:
    static void Request();
    /// Adds a handler tried before the built-in steps (the latest first); returns its handle.
    static int AddHandler(std::function<bool()> handler);
    static void RemoveHandler(int handle);

    /// One step back now.
    void Back();
    /// The quit question (made on first use under `uiCanvas`).
    GameObject* quitDialog = nullptr;
    GameObject* uiCanvas = nullptr;

protected:
    void Update() override;

private:
    void ShowQuitDialog();
};

/// Adds the back navigation to the game's UI canvas.
BackNavigation* InstallBackNavigation(GameObject* uiCanvas);
