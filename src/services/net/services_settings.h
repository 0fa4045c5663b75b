#pragma once
// The configuration of the services: the app's identity (version text, package name), the hosts
// of the publisher's servers and the SDK identifiers, read from "config/services.json" in the
// read-only data folder. Nothing of this lives in code, so a build for another account or a
// test server is a change of that file only.
//
// The file is one JSON object of sections, each an object of text values:
//   "app":     "version", "packageName"
//   "servers": "configHost", "configTestHost", "eventHost", "eventTestHost",
//              "eventTestRequestTime", "iconListHost", "iconListHostQuorra"
//   "SDKID_Android_Overseas", "SDKID_IOS_Chinese", "SDKID_IOS_Overseas": the identifier sets
//   "define":  "AndroidClassName"
//   "attribution": "hostPrefix", "hostName"
// A developer's file "services.override.json" in the user data folder, of the same shape, is
// laid over it value by value (a local publisher server: its hosts, and under "tls"/"caFile"
// the one certificate then trusted for every request). The shipped file is never edited.
// A missing or unreadable file is logged once and every value reads as "". A host is a name or
// address with an optional port ("config.example.org", "127.0.0.1:8443"); anything else (a
// scheme, a path, credentials) is refused, because it would change what the address means.
#include <string>
#include <string_view>

class ServicesSettings final {
public:
    static constexpr const char* kFileName = "config/services.json";
    static constexpr const char* kOverrideFileName = "services.override.json";

    /// Reads the file from the data folder now (the first lookup does it by itself).
    static void Load();
    /// Lays the values of the override file at `path` over the loaded ones, when it exists.
    static void ApplyOverride(const std::string& path);
    /// Replaces everything with the sections in `text` (tests, tools); `source` names it in logs.
    static void LoadFromText(std::string_view text, std::string_view source);
    /// A value, or "" when the section or key is absent or not a text.
    static std::string Text(std::string_view section, std::string_view key);
    /// Sets one value (tests, tools).
    static void SetText(std::string_view section, std::string_view key, std::string_view value);

    /// "https://" + the host under "servers"/`hostKey` + `path`, or "" when no usable host is
    /// configured; the first miss of each key is logged, later ones are silent.
    static std::string HttpsAddress(std::string_view hostKey, std::string_view path);
    /// Whether `host` is a host name or address with an optional port and nothing else.
    static bool IsPlainHost(std::string_view host);
};
