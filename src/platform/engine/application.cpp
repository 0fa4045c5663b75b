/*
 * Answers questions about the running app and its device by combining compile-time platform
 * checks, the environment and values the app installs. The language and region queries all go
 * through CurrentLocale and ParseLocale, which run anew on each call, so an override takes effect
 * at once. One mutex guards the installed texts and callbacks; callbacks are copied under it and
 * called after it is released. Frame rate, focus and quitting are forwarded to the Engine
 * instance, and the folders to Paths.
 */
#include "platform/engine/application.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <system_error>
#include <thread>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif
#if defined(__linux__) && !defined(__ANDROID__)
#include <spawn.h>
#include <sys/wait.h>
#endif

#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/paths.h"

#if defined(__linux__) && !defined(__ANDROID__)
// posix_spawnp takes the child's environment explicitly; this passes on the game's own.
extern char** environ;
#endif

namespace {
// One table serves both directions, code to language and language to name. Searches stop at the
// first match, so rows that share a language must carry the same name.
struct LanguageRow {
    const char* code;
    SystemLanguage language;
    const char* name;
};
// ISO 639-1 codes, with the older codes some systems still report ("iw", "in") and the
// languages the platform groups together (Norwegian, Serbo-Croatian).
constexpr LanguageRow kLanguages[] = {
    {"af", SystemLanguage::Afrikaans, "Afrikaans"},   {"ar", SystemLanguage::Arabic, "Arabic"},
    {"eu", SystemLanguage::Basque, "Basque"},         {"be", SystemLanguage::Belarusian, "Belarusian"},
    {"bg", SystemLanguage::Bulgarian, "Bulgarian"},   {"ca", SystemLanguage::Catalan, "Catalan"},
    {"zh", SystemLanguage::Chinese, "Chinese"},       {"cs", SystemLanguage::Czech, "Czech"},
    {"da", SystemLanguage::Danish, "Danish"},         {"nl", SystemLanguage::Dutch, "Dutch"},
    {"en", SystemLanguage::English, "English"},       {"et", SystemLanguage::Estonian, "Estonian"},
    {"fo", SystemLanguage::Faroese, "Faroese"},       {"fi", SystemLanguage::Finnish, "Finnish"},
    {"fr", SystemLanguage::French, "French"},         {"de", SystemLanguage::German, "German"},
    {"el", SystemLanguage::Greek, "Greek"},           {"he", SystemLanguage::Hebrew, "Hebrew"},
    {"iw", SystemLanguage::Hebrew, "Hebrew"},         {"hi", SystemLanguage::Hindi, "Hindi"},
    {"hu", SystemLanguage::Hungarian, "Hungarian"},   {"is", SystemLanguage::Icelandic, "Icelandic"},
    {"id", SystemLanguage::Indonesian, "Indonesian"}, {"in", SystemLanguage::Indonesian, "Indonesian"},
    {"it", SystemLanguage::Italian, "Italian"},       {"ja", SystemLanguage::Japanese, "Japanese"},
    {"ko", SystemLanguage::Korean, "Korean"},         {"lv", SystemLanguage::Latvian, "Latvian"},
    {"lt", SystemLanguage::Lithuanian, "Lithuanian"}, {"ms", SystemLanguage::Malay, "Malay"},
    {"no", SystemLanguage::Norwegian, "Norwegian"},   {"nb", SystemLanguage::Norwegian, "Norwegian"},
    {"nn", SystemLanguage::Norwegian, "Norwegian"},   {"fa", SystemLanguage::Persian, "Persian"},
    {"pl", SystemLanguage::Polish, "Polish"},         {"pt", SystemLanguage::Portuguese, "Portuguese"},
    {"ro", SystemLanguage::Romanian, "Romanian"},     {"ru", SystemLanguage::Russian, "Russian"},
    {"sh", SystemLanguage::SerboCroatian, "SerboCroatian"}, {"sr", SystemLanguage::SerboCroatian, "SerboCroatian"},
    {"hr", SystemLanguage::SerboCroatian, "SerboCroatian"}, {"bs", SystemLanguage::SerboCroatian, "SerboCroatian"},
    {"sk", SystemLanguage::Slovak, "Slovak"},         {"sl", SystemLanguage::Slovenian, "Slovenian"},
    {"es", SystemLanguage::Spanish, "Spanish"},       {"sv", SystemLanguage::Swedish, "Swedish"},
    {"th", SystemLanguage::Thai, "Thai"},             {"tr", SystemLanguage::Turkish, "Turkish"},
    {"uk", SystemLanguage::Ukrainian, "Ukrainian"},   {"vi", SystemLanguage::Vietnamese, "Vietnamese"},
};

// When the language is empty the region is empty too; cultureName relies on this.
struct Locale {
    std::string language;  // lower case, "" when unknown
    std::string region;    // upper case, "" when none
};

// True for an empty string, so callers check the length as well. The cast is needed because
// isalpha is undefined for negative char values.
bool AllLetters(std::string_view s) {
    for (char c : s)
        if (!std::isalpha(static_cast<unsigned char>(c))) return false;
    return true;
}

Locale ParseLocale(std::string_view text) {
    // Cuts off the codeset and modifier, whichever comes first: "sr_RS@latin" leaves "sr_RS". When
    // neither occurs, both searches give npos and the text stays whole.
    text = text.substr(0, std::min(text.find('.'), text.find('@')));
    if (text == "C" || text == "POSIX") return {"en", ""};
    Locale out;
    size_t start = 0;
    int part = 0;
    // Takes one piece per round between '_' or '-' marks. In "zh-Hans-CN" the first sets the
    // language, "Hans" is passed over for its four characters, and "CN" sets the region and ends
    // the loop. The <= allows an empty last piece, as in "zh_", which ends the loop without a
    // region.
    while (start <= text.size()) {
        size_t end = text.find_first_of("_-", start);
        std::string_view piece = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (part == 0) {
            // A first piece that is not two or three letters makes the whole locale unknown, even
            // if a region follows.
            if (piece.size() < 2 || piece.size() > 3 || !AllLetters(piece)) return {};
            for (char c : piece) out.language += char(std::tolower(static_cast<unsigned char>(c)));
        } else if (piece.size() == 2 && AllLetters(piece)) {
            for (char c : piece) out.region += char(std::toupper(static_cast<unsigned char>(c)));
            break;
        } else if (piece.size() != 4) {
            break;  // a script subtag ("Hans") may stand before the region; anything else ends it
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
        ++part;
    }
    return out;
}

// Guards the five variables below. It is not recursive, so no callback may run while it is held.
std::mutex g_mutex;
std::string g_localeOverride;
std::string g_version = "1.0.0";
std::string g_identifier;
std::function<NetworkReachability()> g_reachability;
std::function<bool(const std::string&)> g_openUrl;

Locale CurrentLocale() {
    {
        // The lock stays held during parsing because ParseLocale reads the shared string through a
        // view; the result owns its own text. An override that cannot be parsed still wins and
        // reads as unknown.
        std::lock_guard lock(g_mutex);
        if (!g_localeOverride.empty()) return ParseLocale(g_localeOverride);
    }
    // The first non-empty variable decides, even when it cannot be parsed: LC_ALL set to "C" gives
    // English whatever LANG says.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return ParseLocale(v);
    return {};
}

NetworkReachability SystemReachability() {
#if defined(__linux__) && !defined(__ANDROID__)
    // An interface other than loopback that is up; no traffic is sent to find out.
    std::error_code ec;
    // With ec passed, a folder that cannot be opened gives an empty loop instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", ec)) {
        if (entry.path().filename() == "lo") continue;
        std::ifstream state(entry.path() / "operstate");
        std::string s;
        // Any other state, "unknown" included, does not count as connected. The kind of link is
        // not examined, so the answer is the local network even over a mobile modem.
        if (state >> s && s == "up") return NetworkReachability::ReachableViaLocalAreaNetwork;
    }
    // If the folder could not be read there is no evidence either way, and a connection is
    // assumed.
    return ec ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
#else
    return NetworkReachability::ReachableViaLocalAreaNetwork;
#endif
}

bool SystemOpenUrl(const std::string& url) {
#if defined(__linux__) && !defined(__ANDROID__)
    // Without an X11 or Wayland display there is nowhere to show a browser, so no process is
    // started.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        Debug::Log("Application: no desktop to open " + url);
        return false;
    }
    // No shell: the link is one argument of the desktop's opener, and the scheme check has made
    // sure it cannot be read as an option.
    char opener[] = "xdg-open";
    // argv needs writable character pointers, hence a copy of the const link; it must outlive the
    // spawn call.
    std::string arg = url;
    char* argv[] = {opener, arg.data(), nullptr};
    pid_t pid = 0;
    // Returns an error number directly, with 0 for success.
    if (posix_spawnp(&pid, opener, nullptr, nullptr, argv, environ) != 0) {
        Debug::LogWarning("Application: could not start xdg-open for " + url);
        return false;
    }
    // A finished child stays a zombie until someone waits for it. Waiting on a detached thread
    // avoids blocking the caller, and pid is captured by value because this function returns
    // first.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    // Means only that the opener was started; its exit status is collected but not looked at.
    return true;
#else
    Debug::Log("Application: no handler to open " + url);
    return false;
#endif
}
}  // namespace

// Unknown has no row of its own and so reaches the fallback text, as does any value outside the
// table.
std::string_view SystemLanguageName(SystemLanguage language) {
    for (const auto& row : kLanguages)
        if (row.language == language) return row.name;
    return "Unknown";
}

int Application::targetFrameRate() { return Engine::Instance().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { Engine::Instance().targetFrameRate = framesPerSecond; }

// A well-formed code without a row, such as "yue", gives Unknown here, while systemLanguageCode
// still returns it. An empty code matches no row.
SystemLanguage Application::systemLanguage() {
    std::string code = CurrentLocale().language;
    for (const auto& row : kLanguages)
        if (code == row.code) return row.language;
    return SystemLanguage::Unknown;
}

std::string Application::systemLanguageCode() { return CurrentLocale().language; }
std::string Application::systemRegion() { return CurrentLocale().region; }

// "pt_BR.UTF-8" becomes "pt-BR". A script piece is not kept, so "zh-Hans-CN" comes out as "zh-CN".
std::string Application::cultureName() {
    Locale l = CurrentLocale();
    if (l.language.empty()) return "";
    return l.region.empty() ? l.language : l.language + "-" + l.region;
}

void Application::SetLocaleOverride(std::string locale) {
    std::lock_guard lock(g_mutex);
    g_localeOverride = std::move(locale);
}

std::string Application::persistentDataPath() { return Paths::UserDataFolder(); }
std::string Application::dataPath() { return Paths::DataFolder(); }

// Returns a copy made under the lock, so a later SetVersion cannot change text the caller already
// holds.
std::string Application::version() {
    std::lock_guard lock(g_mutex);
    return g_version;
}
void Application::SetVersion(std::string version) {
    std::lock_guard lock(g_mutex);
    g_version = std::move(version);
}
// Empty until SetIdentifier has been called.
std::string Application::identifier() {
    std::lock_guard lock(g_mutex);
    return g_identifier;
}
void Application::SetIdentifier(std::string identifier) {
    std::lock_guard lock(g_mutex);
    g_identifier = std::move(identifier);
}

// Decided at compile time; a target that matches none of the tests reports as Linux.
RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__EMSCRIPTEN__)
    return RuntimePlatform::WebGLPlayer;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return RuntimePlatform::IPhonePlayer;
#else
    return RuntimePlatform::OSXPlayer;
#endif
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

// A browser build reports WebGLPlayer, so it does not count as mobile even on a phone.
bool Application::isMobilePlatform() {
    RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

// The provider is copied under the lock and called outside it. It may then use other Application
// functions that take the same mutex, which would otherwise deadlock, and it may be replaced
// during the call.
NetworkReachability Application::internetReachability() {
    std::function<NetworkReachability()> provider;
    {
        std::lock_guard lock(g_mutex);
        provider = g_reachability;
    }
    return provider ? provider() : SystemReachability();
}

void Application::SetReachabilityProvider(std::function<NetworkReachability()> provider) {
    std::lock_guard lock(g_mutex);
    g_reachability = std::move(provider);
}

bool Application::OpenURL(const std::string& url) {
    // Links come from servers and tables: only the kinds the game opens are passed on.
    auto starts = [&](std::string_view prefix) { return url.rfind(prefix, 0) == 0; };
    // The explicit length 4 is needed because the set begins with a NUL, where a plain literal
    // would end. A link containing a NUL, a line break or a space is refused even if its scheme is
    // allowed.
    bool allowed = (starts("https://") || starts("http://") || starts("market://")) &&
                   url.find_first_of(std::string_view("\0\r\n ", 4)) == std::string::npos;
    if (!allowed) {
        Debug::LogError("Application: refused to open the link '" + url + "'");
        return false;
    }
    std::function<bool(const std::string&)> handler;
    {
        std::lock_guard lock(g_mutex);
        handler = g_openUrl;
    }
    // An installed handler gets only links that passed the check above, and its answer becomes the
    // result. As with reachability, it runs without the lock.
    return handler ? handler(url) : SystemOpenUrl(url);
}

void Application::SetOpenURLHandler(std::function<bool(const std::string& url)> handler) {
    std::lock_guard lock(g_mutex);
    g_openUrl = std::move(handler);
}

bool Application::isFocused() { return Engine::Instance().applicationFocused(); }
void Application::Quit() { Engine::Instance().Quit(); }
