#pragma once
// A fresh engine, empty preferences and a chosen local date for every analytics test.
#include <gtest/gtest.h>

#include <cstdint>

#include "infra/date_time.h"
#include "infra/event_center.h"
#include "platform/core/clock.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/system_info.h"
#include "platform/engine/test_support.h"
#include "services/native/game_link.h"
#include "services/net/privacy.h"

inline double UnixSecondsOf(const DateTime& dt) {
    return double(dt.Ticks() - DateTime(1970, 1, 1).Ticks()) / double(TimeSpan::TicksPerSecond);
}

class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        // The services as they were before child mode: the child-mode tests turn it on.
        PlayerPrefs::SetInt(Privacy::kChildModeKey, 0);
        EventCenter::Clear();
        GameLink::Reset();
        SystemInfo::ResetOverrides();
        SetNow(DateTime(2024, 3, 5, 10, 0, 0));
    }
    void TearDown() override {
        WallClock::SetOverride({}, {});
        EventCenter::Clear();
        GameLink::Reset();
        SystemInfo::ResetOverrides();
    }
    /// The device's local time from now on (the local offset is 0: UTC is local).
    void SetNow(const DateTime& local) {
        now = UnixSecondsOf(local);
        WallClock::SetOverride([this] { return now; }, [] { return int64_t(0); });
    }

    EngineTestScope scope;
    double now = 0;
};
