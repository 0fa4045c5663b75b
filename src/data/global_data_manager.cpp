/*
 * Registers a repeating timer whose callback advances both counters together.
 */
#include "data/global_data_manager.h"

#include "infra/timer.h"

void GlobalDataManager::Init() {
    Action addTime = Action::Bind(this, &GlobalDataManager::AddTime);
    // An equal binding identifies the timer already running.
    if (Timer::GetTimer(addTime)) return;
    Timer::SetInterval(1, addTime, true, 0);
}

void GlobalDataManager::AddTime() {
    ++totalGameTime;
    ++levelGameTime;
}
