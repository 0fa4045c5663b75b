/*
 * Drives the start-up screen from the first frame to the opening of the game scene.
 * BuildLoadingPanel wires the widgets into the panel; Start then loads the tables and the album
 * index and begins the scene load, which LoadGameScene follows by raising `loadingTime`. Update
 * moves `time` after that target and calls Refresh, which draws the bar, pencil and path and calls
 * OpenGame once `time` reaches 1. The loaded scene is held back until then, so the order is
 * tables, album index, scene load, full bar, activation.
 */
#include "screens/loading_panel.h"

#include <cmath>
#include <string>

#include "data/global_excel_data.h"
#include "data/level_manager.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/scene.h"
#include "platform/engine/task.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/ui_kit.h"
#include "screens/picture_sprites.h"
#include "screens/screen_text.h"
#include "screens/start_up_timeline.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/i_buried_point.h"

namespace {

constexpr const char* kGameScene = "Game";

Task<void> LoadGameScene(LoadingPanel* panel, std::shared_ptr<AsyncOperation> op, GameObject* owner) {
    (void)owner;
    panel->loadingTime = 0.5f;
    while (op->progress < 0.9f) {
        panel->loadingTime = 0.5f + op->progress / 0.9f * 0.5f;
        co_await NextFrame();
    }
    // The last value set in the loop lies below 1. Without this step the target could stay there
    // and the bar would not fill.
    panel->loadingTime = 1;
}

}  // namespace

// Looks for the first point to the right of x and interpolates from the one before it. With the
// points BuildLoadingPanel makes, p = 0 gives x = -421, between the points at -440 (height 0) and
// about -408.6 (height about 18.8); k is about 0.6, so the pencil stands at a height of about
// 11.4.
Vector3 LoadingPanel::PencilPosition(float p) const {
    float x = p * 842.0f - 421.0f;
    if (!pathRoot) return {x, 0, 0};
    Transform* root = pathRoot->transform();
    int n = root->childCount();
    for (int i = 0; i < n; ++i) {
        Vector3 b = root->GetChild(i)->localPosition();
        // Skipping points at x itself keeps a.x <= x < b.x below, so the divisor is above zero
        // even when two points share an x.
        if (b.x <= x) continue;
        if (i == 0) return {x, b.y, 0};  // left of the first point: its height
        Vector3 a = root->GetChild(i - 1)->localPosition();
        float k = (x - a.x) / (b.x - a.x);
        return {x, a.y + k * (b.y - a.y), 0};
    }
    return {x, 0, 0};
}

void LoadingPanel::Start() {
    loadingStartTime = Time::time();
    try {
        GlobalExcelData::Init();
    } catch (const std::exception& e) {
        // Nothing can be played without the tables: the start stops here.
        failed_ = true;
        Debug::LogError(std::string("Tables failed to load: ") + e.what());
        if (errorText) errorText->gameObject()->SetActive(true);
        // `progressImage` is the filling part alone; switching off its parent takes the rest of
        // the bar away with it.
        if (progressImage) progressImage->transform()->parent()->gameObject()->SetActive(false);
        if (pencil) pencil->gameObject()->SetActive(false);
        if (loadingText) loadingText->gameObject()->SetActive(false);
        // No scene load is begun on this path, and `failed_` keeps Update from moving the bar or
        // making covers.
        return;
    }
    StartUpTimeline::Mark("tables");
    if (LevelManager::instance) LevelManager::instance->InitAtlasDatas();
    StartUpTimeline::Mark("album index");
    IBuriedPoint::UploadStepEvent("loading_start");
    load_ = SceneManager::LoadSceneAsync(kGameScene);
    if (load_) {
        // Set before LoadGameScene begins to wait, so the scene cannot take over before OpenGame
        // allows it.
        load_->allowSceneActivation = false;
        (void)LoadGameScene(this, load_, gameObject());
    }
    // Draws progress 0 at once, so the pencil and the path colours are right before Update first
    // moves `time`.
    Refresh();
    StartUpTimeline::Mark("loading start");
}

void LoadingPanel::Update() {
    if (failed_ || opened_) return;
    // The album covers are made here, once, so the album list never waits for them; in the
    // second frame, so the loading screen shows without waiting for them either.
    if (++updates_ == 2) PictureSprites::PrepareCovers();
    // `time` can pass the target by less than one frame's delta, then waits for the target to rise
    // again. Refresh clamps what is shown to 1.
    if (loadingTime > time) {
        time += Time::deltaTime();
        Refresh();
    }
}

// Draws the state of `time` and, as its last step, opens the game, so the full bar is set before
// the scene is let in.
void LoadingPanel::Refresh() {
    float progress = std::min(time, 1.0f);
    if (progressImage) progressImage->fillAmount = progress;
    if (pencil) pencil->transform()->SetLocalPosition(PencilPosition(progress));
    if (pathRoot) {
        // The path is drawn in ink up to the pencil.
        float x = progress * 842.0f - 421.0f;
        Transform* root = pathRoot->transform();
        for (int i = 0; i < root->childCount(); ++i)
            if (auto* dot = root->GetChild(i)->gameObject()->GetComponent<RoundedRect>())
                dot->color = root->GetChild(i)->localPosition().x <= x ? UIStyle::kInk : UIStyle::kTrack;
    }
    if (progress >= 1) OpenGame();
}

void LoadingPanel::OpenGame() {
    if (opened_) return;
    // Set before the events are sent, so a repeated call cannot report the end of loading twice;
    // it also stops Update.
    opened_ = true;
    AnalyticsController::UploadLoadingOverEvent(Time::time() - loadingStartTime);
    IBuriedPoint::UploadStepEvent("loading_end");
    AnalyticsController::Event("start", {{"activity_name", "loading"}, {"activity_mode", loadServerSuccess ? "1" : "0"}});
    // Releases the scene that Start held back. Until here it stays loaded but inactive, even if it
    // was ready long before the bar was full.
    if (load_) load_->allowSceneActivation = true;
}

// The panel object is kept inactive while its parts are made and is switched on as the last step,
// so Start and Update find the widget pointers filled in.
LoadingPanel* BuildLoadingPanel() {
    Canvas* canvas = UIBuilder::CreateCanvas("LoadingCanvas", 0);
    Transform* c = canvas->transform();
    Image* paper = UIBuilder::CreateImage("Background", c, UIPlacement::Stretch(), UIStyle::kPaper);
    paper->raycastTarget = false;
    GameObject* panelObject = UIBuilder::CreateElement("LoadingPanel", c, UIPlacement::Stretch())->gameObject();
    panelObject->SetActive(false);
    auto* panel = panelObject->AddComponent<LoadingPanel>();
    Transform* p = panelObject->transform();

    ScreenText::Label("Title", p, 1004, 96, UIPlacement::Centered({0, 360}, {900, 140}), UIStyle::kInk, true);
    // A hand-drawn wave the pencil traces while the game loads.
    RectTransform* path = UIBuilder::CreateElement("Path", p, UIPlacement::Centered({0, 60}, {900, 200}));
    panel->pathRoot = path;
    constexpr int kPoints = 29;
    for (int i = 0; i < kPoints; ++i) {
        // 29 points lie about 31.4 units apart from -440 to 440. That is wider than the pencil's
        // way from -421 to 421, so there is a point on both sides of it from start to end; the
        // first dot is already inked at progress 0 and the last one stays in the track colour at
        // progress 1.
        float x = -440.0f + 880.0f * float(i) / float(kPoints - 1);
        float y = 36.0f * std::sin(float(i) * 0.55f);
        RoundedRect* dot = UIKit::CreateRounded("P" + std::to_string(i), path->transform(), UIPlacement::Centered({x, y}, {14, 14}),
                                                UIStyle::kTrack, 7);
        dot->raycastTarget = false;
    }
    // -421 is the x of progress 0. The element is a child of the path, so its local position is in
    // the same units as the points PencilPosition reads.
    RectTransform* pencil = UIBuilder::CreateElement("Pencil", path->transform(), UIPlacement::Centered({-421, 0}, {0, 0}));
    // The tip of the pencil is the point that rides the path.
    Image* pic = UIKit::CreateIcon("Picture", pencil->transform(), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {0, 0}, {54, 180}},
                                   "pencil", UIStyle::kWhite);
    pic->transform()->SetLocalEulerAngles({0, 0, -25});
    panel->pencil = pencil;

    Image* fill = UIKit::CreateProgressBar("ProgressBar", p, UIPlacement::Centered({0, -160}, {760, 36}));
    fill->fillAmount = 0;
    panel->progressImage = fill;
    panel->loadingText = ScreenText::Label("LoadingText", p, ScreenText::kLoading, UIStyle::kBody, UIPlacement::Centered({0, -250}, {760, 80}),
                      UIStyle::kInkSoft);
    Text* error = ScreenText::Label("ErrorText", p, 1005, UIStyle::kBody, UIPlacement::Centered({0, -200}, {880, 200}),
                                    UIStyle::kAccent);
    // Hidden here and shown by Start if the tables fail to load.
    error->gameObject()->SetActive(false);
    panel->errorText = error;
    panelObject->SetActive(true);
    return panel;
}
