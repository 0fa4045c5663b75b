/*
 * Reads both switches from PlayerPrefs on every call, with no cached copy, and tells the
 * registered listeners when a setter changes what its getter answers. The setters store the value
 * first, so a listener that asks again sees the new state.
 */
#include "services/net/privacy.h"

#include <map>

#include "platform/core/log.h"
#include "platform/engine/player_prefs.h"

namespace {

struct Listeners {
    // Counts up only, so the handle of a removed listener is not given to a later one.
    int next = 1;
    std::map<int, std::function<void()>> byHandle;
};

Listeners& L() {
    static Listeners l;
    return l;
}

void Changed() {
    Debug::Log("privacy: " + Privacy::Describe());
    // A copy: a listener may add or remove listeners.
    auto copy = L().byHandle;
    for (auto& [handle, listener] : copy)
        if (listener) listener();
}

}  // namespace

// A stored value other than 0 or 1 falls on the strict side: 2 reads as child mode on and sharing
// off.
bool Privacy::ChildMode() { return PlayerPrefs::GetInt(kChildModeKey, 1) != 0; }

void Privacy::SetChildMode(bool on) {
    bool before = ChildMode();
    PlayerPrefs::SetInt(kChildModeKey, on ? 1 : 0);
    // With no key stored, SetChildMode(true) writes 1 but notifies nobody, since the mode already
    // read as on.
    if (before != on) Changed();
}

bool Privacy::ShareAnalytics() { return PlayerPrefs::GetInt(kShareAnalyticsKey, 0) == 1; }

void Privacy::SetShareAnalytics(bool on) {
    bool before = ShareAnalytics();
    PlayerPrefs::SetInt(kShareAnalyticsKey, on ? 1 : 0);
    if (before != on) Changed();
}

std::string Privacy::Describe() {
    return std::string("child mode ") + (ChildMode() ? "on" : "off") + ", sharing " + (ShareAnalytics() ? "on" : "off");
}

int Privacy::AddListener(std::function<void()> listener) {
    int handle = L().next++;
    L().byHandle.emplace(handle, std::move(listener));
    return handle;
}

void Privacy::RemoveListener(int handle) { L().byHandle.erase(handle); }
