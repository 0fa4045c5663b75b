#include "shell/game_config.h"

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"

// The event-tracking bridge hears about focus changes through us; a build without the
// analytics module simply has nobody to tell.
#if __has_include("services/analytics/kra_controller.h")
#include "services/analytics/kra_controller.h"
#define GAME_CONFIG_HAS_KRA 1
#endif

void GameConfig::Awake() {
    GameObject::DontDestroyOnLoad(gameObject());
    Engine::Instance().targetFrameRate = 60;

    if (runMode == RunMode::Release) {
        haveAd = true;
        Debug::SetFilterLogType(LogType::Error);
        return;
    }
    Debug::SetFilterLogType(LogType::Log);
    if (isClipPackage) {
        haveAd = false;
    } else {
        CreateDebugConsole();
    }
}

void GameConfig::CreateDebugConsole() {
    // A build without the console's template runs on without it (the lookup logs the miss).
    const Prefab* prefab = Resources::LoadTemplate(kDebugConsoleResource);
    if (!prefab) {
        Debug::Log("GameConfig: no in-game debug console in this build");
        return;
    }
    if (GameObject* console = Instantiate(prefab, transform()->parent())) console->SetName(kDebugConsoleResource);
}

void GameConfig::OnApplicationFocus(bool hasFocus) {
#ifdef GAME_CONFIG_HAS_KRA
    KraController::OnFocus(hasFocus);
#else
    (void)hasFocus;
#endif
}
