/*
 * Turns the configured version text into an integer by joining its dot-separated parts and reading
 * the digits as one decimal number. Parsing is strict and throws on bad text; the cached accessor
 * catches that, so its callers get 0 instead of an exception.
 */
#include "services/native/current_bundle_version.h"

#include <climits>
#include <stdexcept>

#include "platform/core/log.h"
#include "services/net/services_settings.h"

std::string CurrentBundleVersion::version() { return ServicesSettings::Text("app", "version"); }

int CurrentBundleVersion::GetBundleVersionCode() { return GetBundleVersionCode(version()); }

int CurrentBundleVersion::GetBundleVersionCode(const std::string& versionText) {
    std::string digits;
    size_t start = 0;
    while (true) {
        size_t dot = versionText.find('.', start);
        std::string part = versionText.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // A trailing dot ends here too: for "1.0." start becomes 4, the length of the text, where
        // substr still gives an empty part rather than throwing out_of_range.
        if (part.empty()) throw std::invalid_argument("version \"" + versionText + "\" has an empty part");
        for (char c : part)
            if (c < '0' || c > '9') throw std::invalid_argument("version \"" + versionText + "\" has a part that is not a number");
        digits += part;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    long long value = 0;
    for (char c : digits) {
        value = value * 10 + (c - '0');
        // Checked after each digit, so value is at most INT_MAX before the next multiplication by
        // 10 and the long long cannot overflow.
        if (value > INT_MAX) throw std::invalid_argument("version \"" + versionText + "\" gives a code that does not fit");
    }
    return int(value);
}

int CurrentBundleVersion::bunldeVersionCode() {
    static std::string cachedFor;
    static int cached = 0;
    static bool have = false;
    std::string text = version();
    if (have && text == cachedFor) return cached;
    // Marked and remembered before parsing, so a bad text is cached as well: further calls with
    // the same text return 0 without parsing or logging again.
    have = true;
    cachedFor = text;
    try {
        cached = GetBundleVersionCode(text);
    } catch (const std::exception& e) {
        Debug::LogError(std::string("app version unusable: ") + e.what() + "; its code reads 0");
        cached = 0;
    }
    return cached;
}
