#pragma once
// The cross-promotion list: once per launch the publisher's icon-list server is asked which of
// its other apps to promote (a special list for players in Russia), each app's icon is
// downloaded, and the panel opens by itself once every icon is in (when `isAutoShow`).
//
// Answer: {"data": {"icon": [{"sortId": 1, "packageName": "https://…/com.example.paint.png"}, …]}}
// where each address's file name without extension is the app's package name. Entries are kept
// in list order. An entry whose address is not an http(s) address or whose name is not a
// package name is refused with a logged error: a server's text never becomes part of a store
// address unchecked.
//
// Limits: the list answer is capped at 256 KB and each icon at 2 MB and 2048 pixels a side.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/task.h"
#include "services/promo/icon_picture.h"

enum class AccountType { Fennet = 1, Tolo = 2, Rimi = 3, Quorra = 4 };

struct IconRequest {
    std::string configType;
};
struct IconItem {
    int sortId = 0;
    std::string packageName;  // the icon picture's address
};
struct IconList {
    std::vector<IconItem> icon;
};

class MatrixManager final : public Component {
public:
    static constexpr const char* kListPath = "/project/getIconList";
    static constexpr const char* kPanelTemplate = "Prefabs/MatrixPanel";
    static constexpr const char* kItemTemplate = "Prefabs/MatrixItem";
    static constexpr int kListTimeoutMs = 10000;
    static constexpr int kIconTimeoutMs = 10000;
    static constexpr size_t kMaxListBytes = 256u << 10;
    static constexpr size_t kMaxIconBytes = 2u << 20;

    static inline MatrixManager* Instance = nullptr;  // the last one created

    AccountType accountType = AccountType::Fennet;
    std::string configType;
    bool isAutoShow = true;
    bool isShowing = false;
    std::string showParent;
    // List addresses per account; "" until the component wakes, when they come from the
    // "iconListHost" and "iconListHostQuorra" settings unless the scene has set them.
    std::string urlKids, urlTolo, urlRimi, urlQuorra;

    /// Package name and picture (null until loaded) of every listed app, in list order.
    std::vector<std::pair<std::string, std::shared_ptr<IconPicture>>> iconDict;

    /// The phone's language is Russian, or its region, or the region of its format locale.
    static bool IsRussianRegion();
    /// The format locale's name ("ru-RU"), or "" when there is none.
    static std::string CultureName();
    /// The two-letter region of a culture name ("ru-RU" gives "RU"), or "".
    static std::string CultureRegion(const std::string& cultureName);
    static inline std::function<std::string()> cultureNameOverride;  // tests
    /// The file name without extension of the address's path (…/icons/com.example.paint.png
    /// gives com.example.paint); "" for a text that is not an absolute address.
    static std::string ExtractPackageName(const std::string& url);
    /// The icon list of a server answer, or nullptr when it does not have the list's shape.
    static std::unique_ptr<IconList> ReadIconList(const std::string& text);

    void ShowMatrixPanel();
    /// Waits until the list is read and every icon is in, then shows the panel.
    Task<void> FirstShowMatrixPanel();

    int iconCount() const { return iconCount_; }
    int finishCount() const { return finishCount_; }
    bool listRead() const { return iconList_ != nullptr; }
    const std::string& DownloadText() const { return downloadText_; }
    /// The icon of a listed package, or null.
    std::shared_ptr<IconPicture> IconOf(const std::string& packageName) const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Task<void> PostRequest(std::string url, std::string configType);
    void AnalyzeJson();
    void CreateIcon();
    void LoadImageFromUrl(const std::string& url, std::function<void(std::shared_ptr<IconPicture>)> callback);
    void OnIconLoaded(const std::string& packageName, std::shared_ptr<IconPicture> picture);
    std::string ListAddress() const;

    int iconCount_ = 0;
    std::string downloadText_;
    std::unique_ptr<IconList> iconList_;
    int finishCount_ = 0;
    bool isFirstShow = true;
    bool showPending_ = false;  // asked to show before its parent object existed
    // Cleared when the component goes, so that a late answer finds it gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

/// The panel's logic: the items to show (apps whose icon has loaded, in list order) and the
/// store page each one opens. The screen builds one item template per entry of `items`.
class MatrixPanel final : public Component {
public:
    struct Item {
        std::string packageName;
        std::shared_ptr<IconPicture> picture;
        std::string storeAddress;
    };
    std::vector<Item> items;

    void OnItemPressed(size_t index);
    void OnClickClose();

protected:
    void Start() override;
    void OnDestroy() override;
};

/// A button that opens a cross-promotion panel on every press: it wires the button on its own
/// object when created.
class MatrixOpenBtn final : public Component {
public:
    void OnClick();

protected:
    void Awake() override;
};
