/*
 * Skips the current level when its button is pressed. The counter decides whether a press reaches
 * SkipLevel directly or through a rewarded video. SkipLevel counts, reports, moves on and loads,
 * and then CheckIsFirst clears the counter and hides both badges.
 */
#include "screens/skip_button.h"

#include "data/level_manager.h"
#include "drawing/drawing_zone.h"
#include "game/game_control.h"
#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/engine/player_prefs.h"
#include "services/ads/ads_controller.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/i_buried_point.h"

void SkipButton::Start() { CheckIsFirst(); }

void SkipButton::CheckIsFirst() {
    clickSkipTimes_ = 0;
    if (adItem) adItem->SetActive(false);
    if (freeItem) freeItem->SetActive(false);
}

void SkipButton::OnClickSkipButton() {
    if (clickSkipTimes_ == 0) {
        SkipLevel();
        return;
    }
    AdsController::PlayRewardAd([this] { SkipLevel(); }, "skip");
}

void SkipButton::SkipLevel() {
    GameControl* control = GameControl::instance;
    if (!control || !control->drawingZone) return;
    ++clickSkipTimes_;
    PlayerPrefs::SetInt(kClickSkipTimesKey, clickSkipTimes_);
    bool strokeStage = control->gameStageInfo.drawStage < control->gameStageInfo.strokeShapesCount;
    // Leaving during the strokes reports both stages: with 5 stroke shapes, stages 0 to 4 send "0"
    // and then "1", while from 5 on only "1" is sent.
    if (strokeStage) IBuriedPoint::UploadActivityCompleteEvent("0");
    IBuriedPoint::UploadActivityCompleteEvent("1");
    DrawingZone* zone = control->drawingZone;
    // Sent before the next level loads, while the zone still holds the skipped one.
    AnalyticsController::Event("game_skip", {{"activity_step_old", zone->level},
                                             {"activity_step_old2", zone->atlasId},
                                             {"activity_mode1", strokeStage ? "0" : "1"}});
    if (LevelManager::instance) LevelManager::instance->SetAtlasNextLevel();
    (void)control->LoadLevel();
    CheckIsFirst();
}
