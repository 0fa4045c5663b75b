#pragma once
// Facts about the running application and the device's settings: frame rate, version, platform,
// folders, the system language and region, network reachability, opening links.
//
// Language and region come from the locale, as POSIX looks it up for messages: the first set one
// of LC_ALL, LC_MESSAGES and LANG, in the form language[_REGION][.codeset][@modifier]
// ("zh_CN.UTF-8" is Chinese in region "CN"); the BCP 47 form "zh-CN" is read too. "C" and
// "POSIX" read as English without a region; nothing set reads as Unknown.
#include <functional>
#include <string>
#include <string_view>

enum class SystemLanguage {
    Unknown,
    Afrikaans,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hindi,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Malay,
    Norwegian,
    Persian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
};

/// "Chinese" for SystemLanguage::Chinese.
std::string_view SystemLanguageName(SystemLanguage language);

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, WebGLPlayer };

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application final {
public:
    /// Frames per second the window loop aims for (the engine's figure); 60 by default.
    static int targetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);

    static SystemLanguage systemLanguage();
    /// Two- or three-letter lower-case language code ("zh"), "" when unknown.
    static std::string systemLanguageCode();
    /// Two-letter upper-case region code ("CN"), "" when the locale names none.
    static std::string systemRegion();
    /// Language and region joined by '-' ("zh-CN"), the language alone, or "".
    static std::string cultureName();
    /// Reads `locale` (any form above) in place of the environment; "" returns to it. Tests.
    static void SetLocaleOverride(std::string locale);

    /// The user data folder: preferences, save files.
    static std::string persistentDataPath();
    /// The read-only data folder of the game's files.
    static std::string dataPath();

    /// The app's version text ("1.0.3"), set by the app at start-up.
    static std::string version();
    static void SetVersion(std::string version);
    /// The app's package identifier on the stores ("com.example.game"), set by the app.
    static std::string identifier();
    static void SetIdentifier(std::string identifier);

    /// The platform this build runs on.
    static RuntimePlatform platform();
    static bool isMobilePlatform();

    /// Whether the device has a network connection, by the installed provider. The default
    /// looks for a network interface that is up (Linux) and otherwise assumes a local network.
    static NetworkReachability internetReachability();
    /// Replaces the reachability answer (platform code, tests); an empty function restores it.
    static void SetReachabilityProvider(std::function<NetworkReachability()> provider);

    /// Opens a link (a store page, a web page) with the system's handler. Only http, https and
    /// market links are passed on; anything else is refused. Answers whether it was handed over.
    static bool OpenURL(const std::string& url);
    /// Replaces how links are opened (platform code, headless runs, tests); an empty function
    /// restores the system's handler.
    static void SetOpenURLHandler(std::function<bool(const std::string& url)> handler);

    static bool isFocused();
    /// Asks the frame loop to end after the current frame.
    static void Quit();
};
