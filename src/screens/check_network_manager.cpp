/*
 * Polls the connection on a timer and switches a separate overlay canvas on or off to match. The
 * watcher and the overlay are two objects, both kept across scene loads, so hiding the overlay
 * does not touch the component that has to show it again.
 */
#include "screens/check_network_manager.h"

#include "infra/timer.h"
#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/ui_kit.h"
#include "screens/screen_text.h"
#include "services/native/device_utils.h"

void CheckNetWorkManager::Awake() { GameObject::DontDestroyOnLoad(gameObject()); }

void CheckNetWorkManager::Start() {
    // One field holds first the handle of the delay and then that of the repeating timer, so
    // OnDestroy can cancel whichever is pending.
    timer_ = Timer::SetTimeout(0.3f, [this] {
        Check();
        timer_ = Timer::SetInterval(4.0f, [this] { Check(); }, false, -1);
    });
}

void CheckNetWorkManager::OnDestroy() {
    // Both callbacks capture this, so a timer left running would call into a destroyed component.
    if (timer_) Timer::ClearTimer(timer_);
}

void CheckNetWorkManager::Check() {
    if (canvas) canvas->SetActive(!DeviceUtils::GetIsNetworkConnected());
}

CheckNetWorkManager* CreateCheckNetWorkManager() {
    GameObject* watcher = GameObject::Create("CheckNetWorkManager");
    auto* manager = watcher->AddComponent<CheckNetWorkManager>();
    Canvas* overlay = UIBuilder::CreateCanvas("NoNetworkCanvas", 900);
    GameObject::DontDestroyOnLoad(overlay->gameObject());
    Transform* c = overlay->transform();
    // A banner at the top, below the safe margin; the game goes on under it.
    RoundedRect* banner = UIKit::CreateCard("Banner", c, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -UIStyle::kSafeTopBottom - 160}, {960, 170}},
                                            UIStyle::kInk);
    // Taps pass through the banner to the game beneath.
    banner->raycastTarget = false;
    ScreenText::Label("Title", banner->transform(), ScreenText::kOffline, UIStyle::kBody,
                      UIPlacement::Centered({0, 32}, {880, 60}), UIStyle::kWhite, true);
    ScreenText::Label("Detail", banner->transform(), ScreenText::kOfflineDetail, UIStyle::kCaption,
                      UIPlacement::Centered({0, -34}, {880, 60}), UIStyle::kPaper);
    // Hidden until the first check has an answer, so a start with a connection shows no banner.
    overlay->gameObject()->SetActive(false);
    manager->canvas = overlay->gameObject();
    return manager;
}
