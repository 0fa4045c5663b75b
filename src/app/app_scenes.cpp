#include "app/app_scenes.h"

#include "app/demo_scene.h"
#include "platform/engine/scene.h"

std::string RegisterAppScenes() {
    SceneManager::RegisterScene(kDemoSceneName, BuildDemoScene);
    return kDemoSceneName;
}
