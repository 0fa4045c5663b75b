#pragma once
// The play-time counters of the running process, in whole seconds of game time: the total
// since the game scene started and the time spent on the current level. A repeating timer adds
// one second to both every second, the first at once.
#include "infra/singleton.h"

class GlobalDataManager final : public SingleTon<GlobalDataManager> {
public:
    /// Starts the once-a-second counter. A second call while it runs changes nothing, so a
    /// reloaded game scene does not count twice as fast.
    void Init();
    int GetTotalGameTime() const { return totalGameTime; }
    int GetLevelGameTime() const { return levelGameTime; }
    void ResetLevelGameTime() { levelGameTime = 0; }

    /// The level number at which the rating prompt opens; the online configuration may
    /// replace it.
    int evaluateLevel = 5;

private:
    friend class SingleTon<GlobalDataManager>;
    GlobalDataManager() = default;
    void AddTime();

    int totalGameTime = 0;
    int levelGameTime = 0;
};
