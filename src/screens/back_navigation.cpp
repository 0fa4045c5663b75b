/*
 * Turns queued back presses into single steps through the open screens. Request only raises a
 * counter; Update takes one press off it per frame and calls Back, which tries the added handlers
 * and then a fixed chain of panels from the topmost down, stopping at the first that reacts. The
 * order of that chain is the stacking order of the screens, so a new panel belongs above whatever
 * it covers. The quit question is built on its first use and shown again from then on.
 */
#include "screens/back_navigation.h"

#include <atomic>
#include <utility>
#include <vector>

#include "game/gaming_panel.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "screens/debug_panel.h"
#include "screens/desktop_test_ads.h"
#include "screens/screen_text.h"
#include "screens/parental_gate.h"
#include "screens/settings_panel.h"
#include "shell/ui_manager.h"

namespace {
std::atomic<int> g_requests{0};
// A function-local static is built on first call, so a handler can be added even while other
// globals are still being initialised.
std::vector<std::pair<int, std::function<bool()>>>& Handlers() {
    static std::vector<std::pair<int, std::function<bool()>>> handlers;
    return handlers;
}
int g_nextHandle = 1;

// Tests the whole parent chain, so a panel that is active itself but sits under a hidden parent
// does not count.
bool Shown(GameObject* g) { return g && g->activeInHierarchy() && !g->IsDestroying(); }

void Close(GameObject* panel) {
    if (auto* t = panel->GetComponent<PanelTransition>())
        t->Hide();
    else
        panel->SetActive(false);
}
}  // namespace

void BackNavigation::Request() { ++g_requests; }

int BackNavigation::AddHandler(std::function<bool()> handler) {
    int h = g_nextHandle++;
    Handlers().emplace_back(h, std::move(handler));
    return h;
}

// Handles count up from 1 and are not handed out twice, so a stale handle or 0 removes nothing.
void BackNavigation::RemoveHandler(int handle) {
    std::erase_if(Handlers(), [&](const auto& e) { return e.first == handle; });
}

void BackNavigation::Update() {
    // One step per frame, so a panel's leaving animation is not skipped by a second press.
    if (g_requests.load() <= 0) return;
    --g_requests;
    Back();
}

void BackNavigation::Back() {
    // Works on a copy, because a handler may add or remove handlers while it runs, which would
    // invalidate the iterators of the shared list.
    auto handlers = Handlers();
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
        if (it->second && it->second()) return;
    // Presses the ad's own button so that closing takes the same path as a tap. The step ends here
    // even when no button is found, so a showing ad keeps the press from the panels below.
    if (GameObject* ad = DesktopTestAds::showing()) {
        if (auto* close = ad->transform()->Find("Fit/Card/CloseButton"))
            if (auto* b = close->gameObject()->GetComponent<SYButton>()) b->Press();
        return;
    }
    if (ParentalGate* gate = ParentalGate::Showing()) return gate->OnClickClose();
    auto settings = GameObject::FindObjectsOfType<SettingsPanel>();
    for (auto it = settings.rbegin(); it != settings.rend(); ++it)
        if (!(*it)->gameObject()->IsDestroying()) {
            // A panel already on its way out is passed over, so the press reaches the next one.
            if (auto* t = (*it)->gameObject()->GetComponent<PanelTransition>(); t && t->hiding()) continue;
            (*it)->OnClickClose();
            return;
        }
    if (Shown(quitDialog)) return Close(quitDialog);
    UIManager* ui = UIManager::instance;
    if (!ui) return;
    GamingPanel* gaming = ui->gamingPanel;
    // Tested before the gaming panel, or the press would leave the level with the debug panel
    // still open.
    if (gaming && Shown(gaming->debugPanel)) return Close(gaming->debugPanel);
    if (gaming && Shown(gaming->gameObject())) return gaming->OnClickHomeButton();
    if (Shown(ui->completedPanel)) {
        ui->HideCompletedPanel();
        ui->ShowAtlasSelectPanel();
        return;
    }
    if (Shown(ui->atlasSelectPanel)) ShowQuitDialog();
}

void BackNavigation::ShowQuitDialog() {
    if (!quitDialog && uiCanvas) {
        ModalParts m = UIKit::CreateModal("QuitDialog", uiCanvas->transform(), {880, 640}, "", false);
        m.title->SetText("");
        ScreenText::Label("Question", m.card->transform(), ScreenText::kQuitQuestion, UIStyle::kHeading,
                          UIPlacement::Centered({0, 190}, {760, 110}), UIStyle::kInk, true);
        ScreenText::Label("Detail", m.card->transform(), ScreenText::kQuitDetail, UIStyle::kBody,
                          UIPlacement::Centered({0, 70}, {760, 100}), UIStyle::kInkSoft);
        SYButton* stay = ScreenText::Button("StayButton", m.card->transform(), UIPlacement::Centered({-196, -170}, {372, 144}),
                                            ScreenText::kStay);
        SYButton* quit = ScreenText::Button("QuitButton", m.card->transform(), UIPlacement::Centered({196, -170}, {372, 144}),
                                            ScreenText::kQuit, ButtonKind::Secondary);
        GameObject* dialog = m.root->gameObject();
        stay->onClick.AddListener([dialog] { Close(dialog); });
        quit->onClick.AddListener([] { Engine::Instance().Quit(); });
        quitDialog = dialog;
        return;  // a new panel is active and comes in by itself
    }
    if (quitDialog) quitDialog->SetActive(true);
}

BackNavigation* InstallBackNavigation(GameObject* uiCanvas) {
    auto* back = uiCanvas->AddComponent<BackNavigation>();
    back->uiCanvas = uiCanvas;
    // Presses counted before the canvas existed are dropped.
    g_requests = 0;
    return back;
}
