/*
 * Holds the logic of two star panels. In GoodPanel a star only records the choice and a separate
 * button acts on it, while in IosPraisePanel pressing a star acts at once and closes the panel.
 * Both open the store from four stars up, but one counts stars from 1 and the other from 0.
 */
#include "services/rating/good_panel.h"

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/system_info.h"
#include "services/analytics/sdk_local_data.h"
#include "services/native/game_link.h"
#include "services/native/native_controller.h"
#include "services/native/store_links.h"
#include "services/net/services_settings.h"

void StarButton::OnInit(int index_, GoodPanel* panel) {
    index = index_;
    goodPanel = panel;
}

void StarButton::OnClick() {
    if (!goodPanel) return;
    for (StarButton& star : goodPanel->startList) star.lit = false;
    // index is 1-based, so star 3 lights positions 0, 1 and 2.
    for (int i = 0; i < index && i < int(goodPanel->startList.size()); ++i) goodPanel->startList[size_t(i)].lit = true;
    goodPanel->SetButtonState();
    GoodPanel::rateCount = index;
}

void GoodPanel::Start() {
    startList.assign(size_t(starCount), StarButton());
    // Each star keeps a pointer back to this panel and does nothing when clicked before this has
    // run.
    for (int i = 0; i < starCount; ++i) startList[size_t(i)].OnInit(i + 1, this);
    GameLink::SetGoodRateHaved(true);
    transform()->SetAsLastSibling();
}

void GoodPanel::CloseButtonOnClick() { GameObject::Destroy(gameObject()); }

std::string GoodPanel::StorePageAddress() {
    std::string package = ServicesSettings::Text("app", "packageName");
    std::string address = StoreLinks::MarketDetails(package);
    if (address.empty()) Debug::LogError("package name setting \"" + package + "\" is not a package name: no store page");
    return address;
}

void GoodPanel::RateUsButtonOnClick() {
    Debug::Log(std::to_string(rateCount));
    // Four or five stars. Without a click on this panel, rateCount still holds the process's last
    // choice, initially 5.
    if (rateCount > 3) {
        std::string address = StorePageAddress();
        if (!address.empty()) SystemInfo::OpenURL(address);
    }
    GameObject::Destroy(gameObject());
}

void IosPraisePanel::BackgroundSize(int screenWidth, int screenHeight, int& width, int& height) {
    width = 840;
    height = screenWidth > screenHeight ? 860 : 960;
}

void IosPraisePanel::Awake() {
    lit.assign(size_t(starCount), false);
    SDKLocalData::SetIsPraised(true);
}

void IosPraisePanel::OnStarBtnClick(int index) {
    if (index >= 0) {
        // index is 0-based: 2 lights three stars and opens nothing, 3 lights four and opens the
        // review.
        for (int i = 0; i <= index && i < int(lit.size()); ++i) lit[size_t(i)] = true;
        if (index > 2) NativeController::OpenReview();
    }
    Close();
}

void IosPraisePanel::Close() { GameObject::Destroy(gameObject()); }
