#pragma once
// The app's version text (the "app"/"version" setting, for example 1.0.3) and its numeric code,
// the text with its dots removed read as a decimal number (103). The code names the online
// configuration's pacing key and the A/B group's preference key, so each release reads its own.
#include <string>

class CurrentBundleVersion final {
public:
    static std::string version();
    /// The code of `version()`, or 0 (logged once) when the version text is not dotted numbers.
    static int bunldeVersionCode();
    /// The code of the version text; throws std::invalid_argument when a part is not a number
    /// or the code does not fit an int.
    static int GetBundleVersionCode();
    static int GetBundleVersionCode(const std::string& versionText);
};
