/*
 * Keeps each app version's test group stable: a stored group is returned as it is, and a draw, its
 * storing and its report to analytics happen together when the preference is empty. A new version
 * code means a new key, hence a new draw.
 */
#include "services/sdk/ab_test_controller.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/engine/player_prefs.h"
#include "services/analytics/analytics_controller.h"
#include "services/native/current_bundle_version.h"

std::string ABTestController::PreferenceKey() { return "ABTestGroup" + std::to_string(CurrentBundleVersion::bunldeVersionCode()); }

std::string ABTestController::GetABTestGroup() {
    std::string key = PreferenceKey();
    std::string g = PlayerPrefs::GetString(key, "");
    if (g.empty()) {
        static const char* const kGroups[] = {"A", "B", "C", "D"};
        // The draw minus 1 is the array index, so it relies on Range leaving out its upper bound:
        // 1 to 4 becomes 0 to 3.
        g = kGroups[Random::Range(1, 5) - 1];
        PlayerPrefs::SetString(key, g);
        AnalyticsController::SetABTest1GroupProperty(g);
    }
    Debug::Log("【AB测试】分组:" + g);
    return g;
}

void ABTestController::InitABTest() { group = GetABTestGroup(); }

void ABTestController::SetABTestGroup(const std::string& g) {
    group = g;
    PlayerPrefs::SetString(PreferenceKey(), g);
}
