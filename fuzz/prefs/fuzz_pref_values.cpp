// libFuzzer target for the preference store's values: any int, any float bits (NaN, infinities,
// denormals) and any text stored under the keys the game reads, then read back by the store's
// typed reads and by every reader that parses stored text (big integers, integer lists, dates
// and local time strings, the daily launch check). Any value must read as itself or as the
// default; never a crash, undefined behaviour, a hang or a leak.
//
// The store runs in memory (its database cannot be opened here, which it reports once and
// survives): what is fuzzed is the values, not SQLite's file format. The conversion of the
// database's own rows (64-bit integers and doubles beyond the int and float ranges) is covered
// by the store's tests.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "data/unity_data.h"
#include "infra/date_time.h"
#include "infra/time_utils.h"
#include "fuzz_support.h"
#include "platform/engine/player_prefs.h"
#include "services/analytics/sdk_local_data.h"

namespace {
const char* const kKeys[] = {"lastDay", "RegisterTime", "LastOpenTime", "StepEventId", "AtlasId",  "OnLineTime",
                             "GoodRate", "BigScore",    "UsedColours",  "UserActiveDay", "ABTestGroup103",
                             "CurrentVersionLaunchCount"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietLog();
    static const bool ready = [] {
        PlayerPrefs::Open("/nonexistent-folder-for-fuzzing/prefs.sqlite3");  // memory only
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    const char* key = kKeys[(selector >> 2) % (sizeof kKeys / sizeof kKeys[0])];
    ++data;
    --size;
    PlayerPrefs::DeleteAll();
    switch (selector & 3) {
        case 0: {
            int v = 0;
            std::memcpy(&v, data, std::min(size, sizeof v));
            PlayerPrefs::SetInt(key, v);
            break;
        }
        case 1: {
            float v = 0;
            std::memcpy(&v, data, std::min(size, sizeof v));
            PlayerPrefs::SetFloat(key, v);
            break;
        }
        default: PlayerPrefs::SetString(key, std::string(reinterpret_cast<const char*>(data), size)); break;
    }

    // The store's own typed reads.
    (void)PlayerPrefs::GetInt(key, 3);
    (void)PlayerPrefs::GetFloat(key, 0.5f);
    const std::string text = PlayerPrefs::GetString(key, "");
    // Every reader that parses stored text.
    (void)UnityData::GetBigInt(key, "0");
    (void)UnityData::GetIntList(key);
    (void)UnityData::GetBool(key, true);
    (void)DateTime::TryParse(text);
    (void)TimeUtils::TryLocalTimeStringToDateTime(text);
    (void)SDKLocalData::IsTodayFirstLaunch();
    (void)SDKLocalData::CurrentVersionLaunchCount();
    return 0;
}
