#pragma once
// Facts about the device, for reports and device-dependent choices.
#include <string>

class SystemInfo final {
public:
    /// A stable identifier of this installation: 32 lower-case hexadecimal digits, made at random
    /// on first use and kept in the user data folder ("device-id"). It names no hardware, so it
    /// tells nothing about the machine and starts afresh when the user data is wiped.
    static std::string deviceUniqueIdentifier();
    /// The device's model text (the machine's product name on a desktop), or "".
    static std::string deviceModel();
    /// The operating system and its version ("Linux 6.1.0").
    static std::string operatingSystem();
    /// Physical memory in megabytes (MB of 1024 × 1024 bytes); 0 when unknown.
    static int systemMemorySize();
    static int processorCount();
};
