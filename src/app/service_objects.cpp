/*
 * Creates the service components at boot and offers their panels to the screen gallery. The
 * gallery side registers one opener per panel template and a single reset step that destroys
 * whichever of those panels are open.
 */
#include "app/service_objects.h"

#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "screens/screen_gallery.h"
#include "services/analytics/af_manager.h"
#include "services/promo/matrix_manager.h"
#include "services/rating/good_panel.h"
#include "services/screens/feedback_panel.h"
#include "services/screens/service_screens.h"
#include "services/sdk/sdk_debug_manager.h"
#include "services/sdk/online_config.h"

namespace {
template <class T>
T* CreateKept(const char* name) {
    // The object is marked as kept before the component is added, so code that runs as the
    // component wakes already finds it on a kept object.
    GameObject* g = GameObject::Create(name);
    GameObject::DontDestroyOnLoad(g);
    return g->AddComponent<T>();
}
}  // namespace

void CreateServiceObjects() {
    CreateKept<OnLineConfig>("OnLineConfig");
    CreateKept<AFManager>("AFManager");
    // The scene's settings of the list: the first publishing account, the list variant the
    // server knows by default, and the panel's parent.
    GameObject* g = GameObject::Create("MatrixManager");
    // The object stays inactive while the fields are filled in, so the component wakes with its
    // account and parent set, at SetActive(true).
    g->SetActive(false);
    auto* matrix = g->AddComponent<MatrixManager>();
    matrix->accountType = AccountType::Fennet;
    matrix->showParent = kServicePanelParent;
    g->SetActive(true);
}

namespace {
template <class T>
void DestroyAll() {
    // Destroys the whole game object that carries the component, not just the component.
    for (T* panel : GameObject::FindObjectsOfType<T>()) GameObject::Destroy(panel->gameObject());
}
}  // namespace

void RegisterServiceScreensInGallery() {
    // A second call returns early; otherwise the screens and the reset step would be registered
    // twice.
    static bool done = false;
    if (done) return;
    done = true;
    const std::pair<const char*, const char*> screens[] = {
        {"rating", ServiceScreens::kGoodPanel},         {"praise", ServiceScreens::kPraisePanel},
        {"feedback", ServiceScreens::kFeedBackPanel},   {"more-games", ServiceScreens::kMatrixPanel},
        {"sdk-test", ServiceScreens::kSdkDebugPanel},
    };
    for (const auto& [name, path] : screens) {
        // The opener runs after this loop has ended, so it captures its own copy of the path.
        std::string templatePath = path;
        ScreenGallery::Register({name, [templatePath] {
                                     if (GameObject* canvas = GameObject::Find(kServicePanelParent))
                                         Instantiate(Resources::LoadTemplate(templatePath), canvas->transform());
                                 },
                                 40});
    }
    ScreenGallery::AddResetStep([] {
        DestroyAll<GoodPanel>();
        DestroyAll<IosPraisePanel>();
        DestroyAll<FeedBackPanel>();
        DestroyAll<MatrixPanel>();
        DestroyAll<SDKDebugManager>();
    });
}
