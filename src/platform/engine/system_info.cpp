/*
 * Answers questions about the device from SDL, POSIX calls and Linux's /sys files, with a plain
 * fallback where a source gives nothing. Memory size, reachability, language, region and opening a
 * URL consult their override first, and a set override replaces the system's answer entirely. The
 * installation identifier is the one answer kept between calls: it is read from disk or created
 * once, then served from memory under a lock.
 */
#include "platform/engine/system_info.h"

#include <SDL.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/utsname.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <random>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/core/log.h"
#include "platform/engine/paths.h"

namespace {

// A file that can't be opened gives "", the same as one with an empty first line, and callers
// treat both as "no value". Trailing white space is cut, including a carriage return.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
    return line;
}

// Accepts exactly what NewHexId produces. The isupper test is needed because isxdigit also accepts
// A to F.
bool IsHexId(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!std::isxdigit(static_cast<unsigned char>(c)) || std::isupper(static_cast<unsigned char>(c))) return false;
    return true;
}

std::string NewHexId() {
    std::random_device rd;
    std::string id;
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        uint32_t v = rd();
        // Takes the low four bits of each byte: 0x12345678 gives "8642". Eight draws of four
        // digits make the 32 that IsHexId demands.
        for (int k = 0; k < 4; ++k) id.push_back(kHex[(v >> (k * 8)) & 0xF]);
    }
    return id;
}

// The first preferred locale's language and country, as SDL reads them from the system
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG on Linux; the user's settings elsewhere).
void PreferredLocale(std::string& language, std::string& country) {
    language.clear();
    country.clear();
    SDL_Locale* locales = SDL_GetPreferredLocales();
    if (!locales) return;
    // The list ends with an entry whose language is null.
    for (SDL_Locale* l = locales; l->language; ++l) {
        std::string lang = l->language;
        // "C" and "POSIX" name no human language, so the next preference is tried.
        if (lang.size() < 2 || lang == "C" || lang == "POSIX") continue;
        for (char& c : lang) c = char(std::tolower(static_cast<unsigned char>(c)));
        language = lang.substr(0, 2);
        if (l->country) {
            std::string cc = l->country;
            for (char& c : cc) c = char(std::toupper(static_cast<unsigned char>(c)));
            // Only two-letter countries count; a numeric area such as "419" leaves the country
            // empty.
            if (cc.size() == 2) country = cc;
        }
        // Both values come from the same entry; a missing country is not filled in from a later
        // one.
        break;
    }
    // SDL returns the list as one allocation owned by the caller, so a single free covers its
    // entries.
    SDL_free(locales);
}

}  // namespace

std::string SystemInfo::DeviceUniqueIdentifier() {
    static std::mutex mutex;
    static std::string cached;
    // Held through reading and creating, so two threads asking first can't each make a different
    // identifier.
    std::lock_guard lock(mutex);
    if (!cached.empty()) return cached;
    namespace fs = std::filesystem;
    const fs::path file = fs::path(Paths::UserDataFolder()) / "device_id";
    const std::string stored = ReadFirstLine(file.string());
    if (IsHexId(stored)) return cached = stored;
    // A missing or empty file is treated as a first run and passes silently; only unusable content
    // is logged.
    if (!stored.empty()) Debug::LogError("device id file " + file.string() + " is damaged: a new id is made");
    cached = NewHexId();
    // Written beside and renamed into place, so a crash never leaves half an identifier.
    fs::path temp = file;
    // Appends to the name, giving "device_id.tmp" in the same folder, so the rename stays within
    // one directory.
    temp += ".tmp";
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::trunc);
        out << cached << "\n";
        if (!out) ec = std::make_error_code(std::errc::io_error);
    }
    if (!ec) fs::rename(temp, file, ec);
    if (ec) {
        // Logged before the clean-up below, which overwrites ec. The new identifier still holds
        // for the rest of this process through the cache.
        Debug::LogError("device id could not be stored in " + file.string() + ": " + ec.message());
        fs::remove(temp, ec);
    }
    return cached;
}

std::string SystemInfo::DeviceModel() {
    std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
    if (!product.empty()) return product;
    utsname u{};
    // Without a product name the answer looks like "Linux x86_64"; SDL's platform name is the last
    // resort.
    if (uname(&u) == 0) return std::string(u.sysname) + " " + u.machine;
    return SDL_GetPlatform();
}

std::string SystemInfo::DeviceVendor() { return ReadFirstLine("/sys/devices/virtual/dmi/id/sys_vendor"); }
std::string SystemInfo::DeviceBoardName() { return ReadFirstLine("/sys/devices/virtual/dmi/id/board_name"); }

std::string SystemInfo::SystemVersion() {
    utsname u{};
    if (uname(&u) == 0) return std::string(u.sysname) + " " + u.release;
    return "";
}

int SystemInfo::SystemMemorySizeMB() {
    if (memorySizeOverride) return memorySizeOverride();
    return SDL_GetSystemRAM();
}

int SystemInfo::ProcessorCount() {
    unsigned n = std::thread::hardware_concurrency();
    // The standard library may answer 0 when the count is unknown; callers get at least 1.
    return n ? int(n) : 1;
}

// Looks only at local interfaces and sends nothing, so true means a network is up, not that a
// given server answers.
bool SystemInfo::InternetReachable() {
    if (reachableOverride) return reachableOverride();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    // The loop ends through its condition at the first match, so the list is still freed below.
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        // An interface entry may have no address at all, so this is checked before the family is
        // read.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK)) continue;
        if (!(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) continue;
        int family = a->ifa_addr->sa_family;
        // Entries of other families, such as Linux's link-layer ones, don't count as an address.
        up = family == AF_INET || family == AF_INET6;
    }
    freeifaddrs(list);
    return up;
}

std::string SystemInfo::SystemLanguage() {
    if (languageOverride) return languageOverride();
    std::string language, country;
    PreferredLocale(language, country);
    return language;
}

std::string SystemInfo::RegionCode() {
    if (regionOverride) return regionOverride();
    std::string language, country;
    PreferredLocale(language, country);
    return country;
}

bool SystemInfo::OpenURL(const std::string& url) {
    if (openUrlOverride) return openUrlOverride(url);
    // SDL answers 0 once the request is handed over, which doesn't show that the page opened.
    if (SDL_OpenURL(url.c_str()) != 0) {
        Debug::LogError("could not open " + url + ": " + SDL_GetError());
        return false;
    }
    return true;
}
