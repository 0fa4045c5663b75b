#pragma once
// What the services may let leave the device: the child mode and the sharing of usage data,
// both kept in the preferences ("ChildMode", "ShareAnalytics", ints 1 and 0).
//
// Child mode is on unless the stored int is 0: a new player starts in it, and so does a player
// upgrading from a version that had no such switch (no key stored). While it is on,
//   - ads are asked for as child-directed, not personalised;
//   - no device id, advertising id or id made from them is sent (the feedback report goes
//     without its device number, install attribution is not started, uploaded usage data
//     carries no device number);
//   - usage data (the analytics events and user properties) stay in the local event store,
//     unless a parent turned sharing on.
// With child mode off every service behaves as it did before the switch existed, whatever the
// sharing switch says. Both switches change only behind the parental gate of the settings.
//
// Main thread only. A change is told to every listener at once.
#include <functional>
#include <string>

class Privacy final {
public:
    static constexpr const char* kChildModeKey = "ChildMode";
    static constexpr const char* kShareAnalyticsKey = "ShareAnalytics";

    static bool ChildMode();
    static void SetChildMode(bool on);
    /// The parent's choice to upload usage data in child mode (off by default).
    static bool ShareAnalytics();
    static void SetShareAnalytics(bool on);

    /// Whether a device id (and what is made from one) may be sent: child mode off.
    static bool SendsDeviceId() { return !ChildMode(); }
    /// Whether ads may be personalised: child mode off.
    static bool PersonalisedAds() { return !ChildMode(); }
    /// Whether usage data go to the event-tracking service: child mode off, or sharing on.
    static bool UploadsAnalytics() { return !ChildMode() || ShareAnalytics(); }

    /// "child mode on, sharing off" and the like, for log lines.
    static std::string Describe();

    /// `listener` runs after every change of either switch; answers a handle for RemoveListener.
    static int AddListener(std::function<void()> listener);
    static void RemoveListener(int handle);
};
