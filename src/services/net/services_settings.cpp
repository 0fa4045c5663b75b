/*
 * Holds the configuration as one JSON tree that is read at the first lookup and kept for the life
 * of the process. Load fills it through LoadFromText and then lays the override over it through
 * SetText; Text and HttpsAddress read from it. Failures leave an empty object behind, so lookups
 * yield "" instead of failing themselves. HttpsAddress builds an address only from a host that
 * IsPlainHost accepts.
 */
#include "services/net/services_settings.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/core/log.h"
#include "platform/engine/paths.h"
#include "platform/web/web_request.h"
#include "services/net/json_text.h"

namespace {

struct SettingsState {
    bool loaded = false;
    // Stays an object in every state, even after a failed load, which is what lets Text and
    // SetText look up sections without checking it.
    OrderedJson root = OrderedJson::object();
    // Host keys whose miss has already been logged, so that repeated requests do not flood the
    // log.
    std::set<std::string, std::less<>> missLogged;
};

SettingsState& S() {
    static SettingsState s;
    return s;
}

void EnsureLoaded() {
    if (!S().loaded) ServicesSettings::Load();
}

bool IsHostChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsPort(std::string_view p) {
    // Five digits at most keeps the sum within an int: the largest is 99999, which the last test
    // refuses along with 65536.
    if (p.empty() || p.size() > 5) return false;
    int port = 0;
    for (char c : p) {
        if (c < '0' || c > '9') return false;
        port = port * 10 + (c - '0');
    }
    return port <= 65535;
}

}  // namespace

void ServicesSettings::Load() {
    std::string path = Paths::DataFolder() + "/" + kFileName;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Set although nothing was read; otherwise each lookup would try the file again and log
        // the same error.
        S().loaded = true;
        S().root = OrderedJson::object();
        Debug::LogError("services configuration " + path + " is missing: no server is contacted and SDK ids are empty");
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    LoadFromText(text.str(), path);
    // Must come after LoadFromText, which replaces the whole tree and would wipe out the
    // override's values.
    ApplyOverride(Paths::UserDataFolder() + "/" + kOverrideFileName);
}

void ServicesSettings::ApplyOverride(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsed = ParseJson(text.str(), &error);
    // The stream test catches a file that exists but could not be opened.
    if (!in || !parsed || !parsed->is_object()) {
        Debug::LogError("services override " + path + " is not a JSON object (" + (parsed ? std::string("wrong shape") : error) +
                        "): the shipped configuration stays");
        return;
    }
    int values = 0;
    for (const auto& [section, entries] : parsed->items()) {
        // Sections that are not objects and values that are not texts are passed over without a
        // log line and are not counted in the total.
        if (!entries.is_object()) continue;
        for (const auto& [key, value] : entries.items()) {
            if (!value.is_string()) continue;
            SetText(section, key, value.get<std::string>());
            ++values;
        }
    }
    Debug::LogWarning("services override " + path + " in use (" + std::to_string(values) + " values)");
    // Looks at the merged values, so a "caFile" in the shipped file counts here too, though only
    // when a valid override file exists.
    std::string caFile = Text("tls", "caFile");
    if (!caFile.empty()) {
        // Only this certificate is trusted from now on; a missing file fails every TLS request
        // rather than falling back to the system's store.
        if (!std::filesystem::exists(caFile, ec)) Debug::LogError("services override names a missing certificate " + caFile);
        Web::SetCaBundle(caFile);
    }
}

void ServicesSettings::LoadFromText(std::string_view text, std::string_view source) {
    SettingsState& s = S();
    // Set before anything else: ApplyOverride calls SetText and Text, whose EnsureLoaded would
    // otherwise start Load again from within Load.
    s.loaded = true;
    // New contents may lack other hosts, so each key may log its miss once more.
    s.missLogged.clear();
    std::string error;
    auto parsed = ParseJson(text, &error);
    if (!parsed || !parsed->is_object()) {
        s.root = OrderedJson::object();
        Debug::LogError("services configuration " + std::string(source) + " is not a JSON object (" +
                        (parsed ? std::string("wrong shape") : error) + "): no server is contacted and SDK ids are empty");
        return;
    }
    s.root = std::move(*parsed);
}

std::string ServicesSettings::Text(std::string_view section, std::string_view key) {
    EnsureLoaded();
    const OrderedJson& root = S().root;
    // Uses find and not the index operator, so that asking for an unknown section does not add it
    // to the tree.
    auto sec = root.find(std::string(section));
    if (sec == root.end() || !sec->is_object()) return {};
    auto value = sec->find(std::string(key));
    if (value == sec->end() || !value->is_string()) return {};
    return value->get<std::string>();
}

void ServicesSettings::SetText(std::string_view section, std::string_view key, std::string_view value) {
    EnsureLoaded();
    OrderedJson& sec = S().root[std::string(section)];
    // A section that is new, or that holds something other than an object, becomes an empty object
    // first. A plain value stored there before is lost.
    if (!sec.is_object()) sec = OrderedJson::object();
    sec[std::string(key)] = std::string(value);
    // If the new value is no usable host either, the next HttpsAddress call reports it again.
    S().missLogged.erase(std::string(key));
}

bool ServicesSettings::IsPlainHost(std::string_view host) {
    if (host.empty()) return false;
    std::string_view name = host, port;
    // An IPv6 address needs brackets, as its own colons would be taken for the port: in
    // "[::1]:8443" the part up to "]" is the address and ":8443" the rest. "[]" is refused.
    if (host.front() == '[') {
        size_t close = host.find(']');
        if (close == std::string_view::npos || close == 1) return false;
        for (char c : host.substr(1, close - 1))
            if (!(IsHostChar(c) || c == ':')) return false;
        std::string_view rest = host.substr(close + 1);
        if (rest.empty()) return true;
        return rest.front() == ':' && IsPort(rest.substr(1));
    }
    if (size_t colon = host.find(':'); colon != std::string_view::npos) {
        name = host.substr(0, colon);
        port = host.substr(colon + 1);
        if (!IsPort(port)) return false;
    }
    if (name.empty() || name.front() == '.' || name.front() == '-') return false;
    for (char c : name)
        if (!IsHostChar(c)) return false;
    return true;
}

std::string ServicesSettings::HttpsAddress(std::string_view hostKey, std::string_view path) {
    std::string host = Text("servers", hostKey);
    if (IsPlainHost(host)) return "https://" + host + std::string(path);
    auto& logged = S().missLogged;
    // The insert tells whether the key is new, so it both checks and records the miss.
    if (logged.insert(std::string(hostKey)).second) {
        if (host.empty())
            Debug::LogWarning("no host \"" + std::string(hostKey) + "\" in " + kFileName + ": its requests are not made");
        else
            Debug::LogError("host \"" + std::string(hostKey) + "\" in " + kFileName + " is not a plain host name (" + host +
                            "): its requests are not made");
    }
    return {};
}
