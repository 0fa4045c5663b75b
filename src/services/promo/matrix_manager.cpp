/*
 * Carries the cross-promotion from the list request to the open panel. Awake fills the addresses,
 * Start posts the request, and AnalyzeJson stores the list and its length before CreateIcon
 * reserves a slot per accepted entry and starts the downloads. OnIconLoaded fills a slot and
 * advances the counter that opens the panel once it equals the list length. Answers arrive later,
 * so code resumed by them tests a shared alive flag before touching the manager. MatrixPanel takes
 * the loaded icons from the manager when it starts, and MatrixOpenBtn opens the same panel by
 * hand.
 */
#include "services/promo/matrix_manager.h"

#include <cstdlib>

#include "platform/core/hex.h"
#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "platform/engine/game_object.h"
#include "platform/engine/system_info.h"
#include "platform/ui/button.h"
#include "platform/web/web_request.h"
#include "platform/web/web_text.h"
#include "services/native/game_link.h"
#include "services/native/store_links.h"
#include "services/net/json_text.h"
#include "services/net/services_settings.h"

namespace {

int HexValue(char c) { return HexDigitValue(c); }

// "%41" gives 4 * 16 + 1 = 65, the letter A. A percent sign without two hex digits after it is
// copied as it stands. Output is not scanned again, so "%2541" gives "%41".
std::string PercentDecoded(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
            out.push_back(char(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return out;
}

bool IsHttpAddress(const std::string& url) {
    auto starts = [&](const char* p) {
        size_t n = std::char_traits<char>::length(p);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
            if (c != p[i]) return false;
        }
        return true;
    };
    return starts("http://") || starts("https://");
}

// The locale of the user's formats (dates, numbers), as "ll-RR": LC_ALL, else LC_TIME, else
// LANG, with its encoding and modifier dropped ("ru_RU.UTF-8" gives "ru-RU").
std::string FormatLocaleName() {
    const char* value = nullptr;
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        value = std::getenv(name);
        // A variable that is set but empty counts as unset, so the search goes on to the next
        // name.
        if (value && *value) break;
    }
    // The loop can also run out, leaving LANG's null or empty value, hence the second test.
    if (!value || !*value) return {};
    std::string locale = value;
    locale = locale.substr(0, locale.find_first_of(".@"));
    // Tested after the encoding is cut off, so "C.UTF-8" is caught as well; these locales name no
    // region.
    if (locale == "C" || locale == "POSIX") return {};
    for (char& c : locale)
        if (c == '_') c = '-';
    return locale;
}

}  // namespace

std::string MatrixManager::CultureName() { return cultureNameOverride ? cultureNameOverride() : FormatLocaleName(); }

std::string MatrixManager::CultureRegion(const std::string& cultureName) {
    size_t dash = cultureName.find_last_of('-');
    // The last dash and two characters make 3: "zh-Hans-CN" has its dash at 7 and size 10, giving
    // CN. "es-419" leaves 4 and gives "".
    if (dash == std::string::npos || cultureName.size() - dash != 3) return {};
    std::string region = cultureName.substr(dash + 1);
    for (char& c : region) {
        // Raised to upper case before the range test, so "ru-ru" gives RU while a digit is
        // refused.
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return {};
    }
    return region;
}

// One match among the three sources is enough. An exception from them is logged and counts as not
// Russian, so Start goes on with its request.
bool MatrixManager::IsRussianRegion() {
    try {
        if (SystemInfo::SystemLanguage() == "ru") return true;
        if (SystemInfo::RegionCode() == "RU") return true;
        if (CultureRegion(CultureName()) == "RU") return true;
        return false;
    } catch (const std::exception& e) {
        Debug::LogError(std::string("获取地区信息失败: ") + e.what());
        return false;
    }
}

std::string MatrixManager::ExtractPackageName(const std::string& url) {
    size_t scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0) return {};
    for (size_t i = 0; i < scheme; ++i) {
        char c = url[i];
        // A scheme starts with a letter; digits, plus, minus and dot are accepted from the second
        // character on.
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return {};
    }
    size_t pathStart = url.find_first_of("/?#", scheme + 3);
    if (pathStart == std::string::npos || url[pathStart] != '/') return {};
    size_t pathEnd = url.find_first_of("?#", pathStart);
    // Decoded after the query is cut off, so an encoded question mark stays in the name. An
    // encoded slash does become a separator: "/a%2Fb.png" yields "b".
    std::string path = PercentDecoded(std::string_view(url).substr(pathStart, pathEnd == std::string::npos ? std::string::npos : pathEnd - pathStart));
    std::string file = path.substr(path.find_last_of('/') + 1);
    size_t dot = file.find_last_of('.');
    // The last dot is dropped whatever follows it, so the address needs a file extension: a bare
    // "com.example.paint" would come out as "com.example".
    return dot == std::string::npos ? file : file.substr(0, dot);
}

void MatrixManager::Awake() {
    Instance = this;
    GameObject::DontDestroyOnLoad(gameObject());
    // urlKids comes first because the next two lines copy it. Addresses already set are kept, and
    // a host missing from the settings leaves "", on which Start sends nothing.
    if (urlKids.empty()) urlKids = ServicesSettings::HttpsAddress("iconListHost", kListPath);
    if (urlTolo.empty()) urlTolo = urlKids;
    if (urlRimi.empty()) urlRimi = urlKids;
    if (urlQuorra.empty()) urlQuorra = ServicesSettings::HttpsAddress("iconListHostQuorra", kListPath);
}

void MatrixManager::OnDestroy() {
    *alive_ = false;
    // A newer manager may have taken Instance over; it must stay reachable when the older one
    // goes.
    if (Instance == this) Instance = nullptr;
}

std::string MatrixManager::ListAddress() const {
    switch (accountType) {
        case AccountType::Fennet: return urlKids;
        case AccountType::Tolo: return urlTolo;
        case AccountType::Rimi: return urlRimi;
        case AccountType::Quorra: return urlQuorra;
    }
    return "";
}

void MatrixManager::Start() {
    std::string region = SystemInfo::RegionCode();
    std::string url = ListAddress();
    // Elsewhere configType goes out with the value it had before Start.
    if (IsRussianRegion()) configType = "Russia-All";
    Debug::LogError("当前系统区域为：" + region + "，不是俄罗斯。");
    if (url.empty()) return;  // no icon-list server configured (logged once by the settings)
    (void)PostRequest(url, configType);
}

// The parameters are taken by value because the coroutine outlives Start's local strings;
// references would dangle after the first suspension.
Task<void> MatrixManager::PostRequest(std::string url, std::string type) {
    // Copied before suspending: once the manager is destroyed, reading the member alive_ would
    // itself touch freed memory.
    std::shared_ptr<bool> alive = alive_;
    WebRequest request;
    request.method = "POST";
    request.url = url;
    request.body = WriteJson(OrderedJson{{"configType", type}});
    request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
    request.timeoutMs = kListTimeoutMs;
    request.maxResponseBytes = kMaxListBytes;
    WebResponse res = co_await Web::SendAsync(std::move(request));
    // Has to come first after resuming, as the cases below write members and call methods.
    if (!*alive) co_return;
    switch (res.result) {
        case WebResult::Success:
            // Repaired before it is logged and parsed, so both see the same text.
            downloadText_ = ToValidUtf8(res.body);
            if (downloadText_ != res.body) Debug::LogError("icon list answer is not valid UTF-8: the bad bytes were replaced");
            Debug::LogError("DownloadText: " + downloadText_);
            AnalyzeJson();
            break;
        case WebResult::ConnectionError:
            Debug::LogError("[POST] 连接错误（通常是网络/SSL/超时）: " + res.error);
            break;
        case WebResult::ProtocolError:
            Debug::LogError(FormatIndexed("[POST] HTTP 协议错误（服务器返回了 4xx/5xx）: {0}, Code: {1}", res.error, res.responseCode));
            break;
        case WebResult::DataProcessingError:
            Debug::LogError("[POST] 数据处理错误: " + res.error);
            break;
    }
}

// One malformed entry rejects the whole list, while an absent or null member keeps its default of
// 0 or "". An empty icon array is a valid list with no entries, not nullptr.
std::unique_ptr<IconList> MatrixManager::ReadIconList(const std::string& text) {
    auto json = ParseJson(text);
    if (!json || !json->is_object()) return nullptr;
    auto data = json->find("data");
    if (data == json->end() || data->is_null() || !data->is_object()) return nullptr;
    auto icons = data->find("icon");
    if (icons == data->end() || !icons->is_array()) return nullptr;
    auto list = std::make_unique<IconList>();
    for (const auto& e : *icons) {
        if (!e.is_object()) return nullptr;
        IconItem item;
        if (auto s = e.find("sortId"); s != e.end() && !s->is_null()) {
            std::optional<int> sortId = JsonToInt32(*s);  // 1e40 or 2^40 is refused, never converted
            if (!sortId) return nullptr;
            item.sortId = *sortId;
        }
        if (auto p = e.find("packageName"); p != e.end() && !p->is_null()) {
            if (!p->is_string()) return nullptr;
            item.packageName = p->get<std::string>();
        }
        list->icon.push_back(std::move(item));
    }
    return list;
}

void MatrixManager::AnalyzeJson() {
    auto list = ReadIconList(downloadText_);
    if (!list) {
        Debug::LogError("AnalyzeJson error: " + downloadText_);
        return;
    }
    iconList_ = std::move(list);
    // Set before CreateIcon starts the downloads, since OnIconLoaded compares its counter with it.
    // A rejected answer leaves the list and count as they were.
    iconCount_ = int(iconList_->icon.size());
    CreateIcon();
}

void MatrixManager::CreateIcon() {
    Debug::Log("Length: " + std::to_string(iconCount_));
    for (const IconItem& item : iconList_->icon) {
        // The entry's packageName holds the icon's address; the local one is the name cut from it,
        // which serves as the key in iconDict.
        std::string packageName = ExtractPackageName(item.packageName);
        if (!IsHttpAddress(item.packageName) || !StoreLinks::IsValidPackageName(packageName)) {
            Debug::LogError("cross-promotion entry refused: \"" + item.packageName + "\" is not an http(s) icon address naming a package");
            continue;
        }
        for (const auto& [known, picture] : iconDict) {
            if (known == packageName) {
                // One app listed twice: the list is broken, its remaining entries are left out.
                Debug::LogError("cross-promotion list names " + packageName + " twice: the rest of the list is left out");
                return;
            }
        }
        // The empty slot goes in before the download starts, so OnIconLoaded finds it, and the
        // order follows the list, not the order in which icons arrive.
        iconDict.emplace_back(packageName, nullptr);
        Debug::Log("packageName: " + packageName);
        std::shared_ptr<bool> alive = alive_;
        // The name is captured by copy because the loop's string is gone when the answer comes;
        // `this` is used only after the alive test.
        LoadImageFromUrl(item.packageName, [this, alive, packageName](std::shared_ptr<IconPicture> picture) {
            if (*alive) OnIconLoaded(packageName, std::move(picture));
        });
    }
}

// The callback runs on success alone; a failed download or decode is logged and finishCount_ stays
// put. The inner lambda holds no `this`, so it can run after the manager is gone.
void MatrixManager::LoadImageFromUrl(const std::string& url, std::function<void(std::shared_ptr<IconPicture>)> callback) {
    WebRequest request;
    request.url = url;
    request.timeoutMs = kIconTimeoutMs;
    request.maxResponseBytes = kMaxIconBytes;
    Web::Send(std::move(request), [url, callback = std::move(callback)](WebResponse res) {
        if (!res.ok()) {
            Debug::LogError("LoadImageFromUrl error: " + url + " " + res.error);
            return;
        }
        std::string error;
        std::shared_ptr<IconPicture> picture = IconPicture::Decode(res.body, error);
        if (!picture) {
            Debug::LogError("LoadImageFromUrl error: " + url + " " + error);
            return;
        }
        callback(std::move(picture));
    });
}

void MatrixManager::OnIconLoaded(const std::string& packageName, std::shared_ptr<IconPicture> picture) {
    // Names in iconDict are unique, as CreateIcon stops at a repeat, so the picture is moved into
    // one slot at most.
    for (auto& [name, slot] : iconDict)
        if (name == packageName) slot = std::move(picture);
    ++finishCount_;
    Debug::Log("finishCount: " + std::to_string(finishCount_));
    // Counted against the whole list: one refused or failed icon keeps the panel from opening
    // by itself this launch.
    if (finishCount_ == iconCount_ && isAutoShow && !isShowing) ShowMatrixPanel();
}

// Null means either that the package is not listed or that its icon has not loaded.
std::shared_ptr<IconPicture> MatrixManager::IconOf(const std::string& packageName) const {
    for (const auto& [name, picture] : iconDict)
        if (name == packageName) return picture;
    return nullptr;
}

// A failed creation is postponed when the named parent does not exist yet, and is an error
// otherwise. isShowing is not tested here; Update and OnIconLoaded test it before calling.
void MatrixManager::ShowMatrixPanel() {
    if (GameLink::CreatePanel(kPanelTemplate, showParent)) return;
    if (!showParent.empty() && !GameObject::Find(showParent)) {
        // The list can be in before the screen it opens on (the loading screen is still up):
        // the panel opens as soon as that screen is there.
        if (!showPending_) Debug::LogWarning("cross-promotion panel waits for \"" + showParent + "\" to open");
        showPending_ = true;
        return;
    }
    Debug::LogError(std::string("cross-promotion panel ") + kPanelTemplate + " could not be created under \"" + showParent + "\"");
}

void MatrixManager::Update() {
    // The flag is tested first, so the search for the parent runs only while a panel is waiting.
    if (!showPending_ || showParent.empty() || !GameObject::Find(showParent)) return;
    // Cleared before the retry, because ShowMatrixPanel sets it again if it has to wait once more.
    // The button may have opened a panel meanwhile, hence the isShowing test.
    showPending_ = false;
    if (!isShowing) ShowMatrixPanel();
}

Task<void> MatrixManager::FirstShowMatrixPanel() {
    // The copy lives in the coroutine and is tested first on each frame, before the members are
    // read. An empty list ends the wait at once, with 0 of 0 icons in.
    std::shared_ptr<bool> alive = alive_;
    while (*alive && !(iconList_ && finishCount_ == iconCount_)) co_await NextFrame();
    if (!*alive) co_return;
    ShowMatrixPanel();
    isFirstShow = false;
}

void MatrixPanel::Start() {
    MatrixManager* manager = MatrixManager::Instance;
    if (!manager) return;
    manager->isShowing = true;
    // A snapshot: an icon that loads after this point does not join the open panel. The shared
    // pointers keep the pictures alive for the panel even if the manager goes.
    for (const auto& [packageName, picture] : manager->iconDict) {
        if (!picture) continue;
        items.push_back({packageName, picture, StoreLinks::WebDetails(packageName)});
    }
}

void MatrixPanel::OnDestroy() {
    // The manager can be destroyed before the panel, in which case there is no flag to clear.
    if (MatrixManager::Instance) MatrixManager::Instance->isShowing = false;
}

void MatrixPanel::OnItemPressed(size_t index) {
    // An index past the end or an item without a store address is ignored; the bounds test must
    // come first.
    if (index < items.size() && !items[index].storeAddress.empty()) SystemInfo::OpenURL(items[index].storeAddress);
}

void MatrixPanel::OnClickClose() { GameObject::Destroy(gameObject()); }

void MatrixOpenBtn::Awake() {
    if (auto* button = gameObject()->GetComponent<Button>()) button->onClick.AddListener([this] { OnClick(); });
}

void MatrixOpenBtn::OnClick() {
    // Read at the press, so a later change of showParent counts. Without a manager the parent is
    // "". Unlike ShowMatrixPanel, a failure here is logged and not retried.
    std::string parent = MatrixManager::Instance ? MatrixManager::Instance->showParent : std::string();
    if (!GameLink::CreatePanel(MatrixManager::kPanelTemplate, parent))
        Debug::LogError(std::string("cross-promotion panel ") + MatrixManager::kPanelTemplate + " could not be created");
}
