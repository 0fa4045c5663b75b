/*
 * Sends progress reports once per installation by checking a stored list first. Both reporters
 * look up their key, save the extended list and only then raise the event, so a report is not
 * repeated even if its sending fails.
 */
#include "services/analytics/i_buried_point.h"

#include "platform/engine/player_prefs.h"
#include "services/native/game_link.h"

namespace {
// Whether `item` is one of the "|"-separated items of `stored`. A substring test would take
// "1_2_0" for reported once "11_2_0" is stored and lose that level's report for good.
bool ListHolds(const std::string& stored, const std::string& item) {
    size_t start = 0;
    while (start <= stored.size()) {
        size_t bar = stored.find('|', start);
        size_t end = bar == std::string::npos ? stored.size() : bar;
        // Compares a whole item, length included: with "11_2_0|3_1_1" stored, "3_1_1" matches on
        // the second pass and "1_2_0" on none. Items must not contain "|" themselves, or they
        // would never match.
        if (stored.compare(start, end - start, item) == 0) return true;
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return false;
}
}  // namespace

void IBuriedPoint::UploadStepEvent(const std::string& eventId) {
    std::string stored = PlayerPrefs::GetString("StepEventId", "");
    // The first id is stored without a leading bar, which would add an empty item.
    if (stored.empty()) {
        PlayerPrefs::SetString("StepEventId", eventId);
    } else {
        if (ListHolds(stored, eventId)) return;
        PlayerPrefs::SetString("StepEventId", stored + "|" + eventId);
    }
    AnalyticsController::Event("activity_complete", AnalyticsParams{{"activity_name", "step"}, {"activity_param1", eventId}});
}

void IBuriedPoint::UploadActivityCompleteEvent(const std::string& step) {
    auto [atlasId, level] = GameLink::PlayingAtlasAndLevel();
    std::string stored = PlayerPrefs::GetString("StepCompleteEventId", "");
    // Album 3, level 12 and step "1" give "3_12_1", so each stage of a level is remembered
    // separately.
    std::string key = std::to_string(atlasId) + "_" + std::to_string(level) + "_" + step;
    std::string next;
    if (!stored.empty()) {
        if (ListHolds(stored, key)) return;
        next = stored + "|" + key;
    } else {
        next = key;
    }
    PlayerPrefs::SetString("StepCompleteEventId", next);
    AnalyticsController::Event("activity_complete",
                               AnalyticsParams{{"activity_step_old", level}, {"activity_step_old2", atlasId}, {"activity_mode1", step}});
}

void IBuriedPoint::UploadGameStepEvent(GameStepEventType, int) {}
