#pragma once
// Once-only reports: the funnel steps of an installation and the first completion of each
// level's stroke and fill stages. What was reported is kept in the preferences ("StepEventId",
// "StepCompleteEventId": the names joined with "|").
#include <string>
#include <type_traits>
#include <vector>

#include "services/analytics/analytics_controller.h"

class IBuriedPoint final {
public:
    static void Event(const std::string& eventID, AnalyticsParams dic) { AnalyticsController::Event(eventID, std::move(dic)); }
    template <class... Args>
        requires(sizeof...(Args) >= 1 && (std::is_constructible_v<AnalyticsValue, const Args&> && ...))
    static void Event(const std::string& eventID, const Args&... args) {
        AnalyticsController::EventList(eventID, std::vector<AnalyticsValue>{AnalyticsValue(args)...});
    }

    /// Sends "activity_complete" for funnel step `eventId` unless the stored list already holds
    /// it (as a whole item).
    static void UploadStepEvent(const std::string& eventId);
    /// `step` "0" (stroke stage done) or "1" (last region painted) of the picture in play;
    /// sent once per album, level and step (key album_level_step, matched as a whole item).
    static void UploadActivityCompleteEvent(const std::string& step);
    /// The per-step report of the play screen: the back end takes none, so nothing is sent.
    static void UploadGameStepEvent(GameStepEventType type, int index);
};
