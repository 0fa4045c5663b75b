#pragma once
// Facts about the device that the engine reports, read from the operating system: a stable
// installation identifier, the model text, the memory size, whether a network is up, the
// preferred language and region, and opening an address with the system's handler.
//
// Tests replace some answers through the `*Override` functions (unset: the system's answer).
#include <functional>
#include <string>

class SystemInfo final {
public:
    /// A stable identifier of this installation: 32 lower-case hex digits, made once at random
    /// and kept in the user data folder ("device_id"). It names no hardware, so it tells nothing
    /// about the machine and starts afresh when the user data is wiped.
    static std::string DeviceUniqueIdentifier();
    /// The machine's product name, or the system and architecture names when there is none.
    static std::string DeviceModel();
    /// The manufacturer and main-board names where the system publishes them, else "".
    static std::string DeviceVendor();
    static std::string DeviceBoardName();
    /// The operating system and its release ("Linux 6.1.0").
    static std::string SystemVersion();
    /// Physical memory in MB (1024 × 1024 bytes); 0 when unknown.
    static int SystemMemorySizeMB();
    static int ProcessorCount();
    /// Whether an interface other than loopback is up with an address.
    static bool InternetReachable();
    /// Two lower-case letters of the user's preferred language ("en", "ru"), or "".
    static std::string SystemLanguage();
    /// Two upper-case letters of the user's preferred region ("US", "RU"), or "".
    static std::string RegionCode();
    /// Hands `url` to the system (browser, store app); answers whether that was possible.
    static bool OpenURL(const std::string& url);

    static inline std::function<int()> memorySizeOverride;
    static inline std::function<bool()> reachableOverride;
    static inline std::function<std::string()> languageOverride;
    static inline std::function<std::string()> regionOverride;
    static inline std::function<bool(const std::string&)> openUrlOverride;
    static void ResetOverrides() {
        memorySizeOverride = {};
        reachableOverride = {};
        languageOverride = {};
        regionOverride = {};
        openUrlOverride = {};
    }
};
