#include "app/service_objects.h"

#include "platform/engine/game_object.h"
#include "services/analytics/af_manager.h"
#include "services/promo/matrix_manager.h"
#include "services/sdk/online_config.h"

namespace {
template <class T>
T* CreateKept(const char* name) {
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
    g->SetActive(false);
    auto* matrix = g->AddComponent<MatrixManager>();
    matrix->accountType = AccountType::Fennet;
    matrix->showParent = kServicePanelParent;
    g->SetActive(true);
}
