#pragma once
// The install's A/B test group, "A" to "D", drawn once per app version and kept in the
// preference "ABTestGroup" + bundle version code.
#include <string>

class ABTestController final {
public:
    static inline std::string group;  // "" until assigned

    /// Reads the stored group or draws one (reported as the user property "_chnl_ab").
    static void InitABTest();
    /// Sets and stores a group without reporting it (debug panel).
    static void SetABTestGroup(const std::string& g);
    static std::string PreferenceKey();

private:
    static std::string GetABTestGroup();
};
