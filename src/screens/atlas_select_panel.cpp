/*
 * Builds the scrolling album list with the bar above it and shows the player's progress on each
 * card. BuildAtlasSelectPanel assembles the panel inactive; each OnEnable then fits the list to
 * the screen, takes a pooled card for each listed album that has data, and lets AtlasItem::Init
 * fill it from LevelManager and the album table. OnDisable hands the cards back, so the next
 * opening starts with an empty list. A tap on a card makes its album current, hides the panel and
 * loads the level to go on with. Sizes are in design units, with the screen 1080 wide.
 */
#include "screens/atlas_select_panel.h"

#include <algorithm>
#include <string>

#include "data/global_excel_data.h"
#include "drawing/drawing_zone.h"
#include "drawing/pool_manager.h"
#include "game/game_control.h"
#include "game/resume.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/l10n/localization.h"
#include "platform/render/sprite.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "screens/gallery_panel.h"
#include "screens/picture_sprites.h"
#include "screens/screen_text.h"
#include "screens/settings_panel.h"
#include "services/analytics/analytics_controller.h"
#include "shell/ui_manager.h"

namespace {

constexpr float kTopBarHeight = 330;  // the title row, then 116 units the list scrolls under
constexpr float kCardHeight = 300;
constexpr float kCardWidth = 1080 - 2 * UIStyle::kSafeSide;

// Screen height in design units, where the width is always 1080: a 1440 x 2560 screen gives 1920,
// a 1080 x 2400 one gives 2400. The fallback of 1920 avoids dividing by a width of zero.
float DesignHeight() {
    return Screen::width() > 0 ? 1080.0f / float(Screen::width()) * float(Screen::height()) : 1920.0f;
}

// A vertical fade from opaque paper to clear, for the part of the top bar the list slides under.
std::shared_ptr<Sprite> FadeSprite() {
    // Built on first use and then shared. The lower two vertices have alpha 0 and the upper two
    // 255, so cards fade out as they move up under the bar.
    static std::shared_ptr<Sprite> sprite = [] {
        Mesh m;
        m.vertices = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
        m.colors = {Color32(255, 255, 255, 0), Color32(255, 255, 255, 255), Color32(255, 255, 255, 255),
                    Color32(255, 255, 255, 0)};
        m.indices = {0, 1, 2, 0, 2, 3};
        return Sprite::FromMesh(std::move(m), 100);
    }();
    return sprite;
}

}  // namespace

// ---- top bar --------------------------------------------------------------------------------

float TopMenu::FittedHeight(float designHeight, float laidOutHeight) {
    if (designHeight <= 1920.0f) return laidOutHeight;
    // An eighth of the height beyond 1920 goes to the bar, at most 100 units. For a bar of 330, a
    // screen of 2400 gives 330 + 60 = 390; from 2720 on it stays at 430.
    return std::min(laidOutHeight + (designHeight - 1920.0f) * 0.125f, laidOutHeight + 100.0f);
}

void TopMenu::Awake() {
    RectTransform* rt = RectTransform::Of(gameObject());
    if (!rt) return;
    // Taken before any resize, so it keeps the height the bar was laid out with.
    originHeight = rt->size().y;
    float h = DesignHeight();
    if (h <= 1920.0f) return;
    rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, FittedHeight(h, originHeight));
    if (RectTransform* parent = rt->parentRect()) rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, parent->size().x);
}

// ---- one album ------------------------------------------------------------------------------

void AtlasItem::Awake() {
    // A change of language (the settings over the list) retitles the entry at once.
    languageListener_ = Localization::Instance().AddListener([this] { ShowTitle(); });
}

// The listener captures `this`, so it must be gone before the item is.
void AtlasItem::OnDestroy() { Localization::Instance().RemoveListener(languageListener_); }

void AtlasItem::ShowTitle() {
    // An id of 0 means Init has not run yet; a language change then has nothing to retitle. An
    // album missing from the table shows its number instead of a name.
    if (!titleText || atlasId == 0) return;
    const auto* row = GlobalExcelData::atlasConfig.GetAtlasConfigExcelItem(atlasId);
    titleText->SetText(row ? Localization::Instance().Get(row->name) : std::to_string(atlasId));
}

// Fills the card for album `id`. Cards come from a pool and may have shown another album before,
// so both the finished and the unfinished look are set explicitly each time, not just the parts
// that differ from a new card.
void AtlasItem::Init(int id) {
    atlasId = id;
    LevelManager* levels = LevelManager::instance;
    atlasData = nullptr;
    if (levels) {
        atlasData = levels->GetAtlasDatas().Find(id);
    }
    ShowTitle();
    if (atlasImage) atlasImage->sprite = PictureSprites::Load("Atlas/" + std::to_string(id));
    int total = levels ? levels->GetAtlasLevelCount(id) : 0;
    int done = levels ? levels->GetAtlasCompletedLevel(id) : 0;
    // The correction is written back to LevelManager as well as shown: 25 completed of 20 is
    // stored as 20 with the current level at 1, and the card appears finished.
    if (done > total && levels) {
        // More completed levels than the album has (the table shrank): the album is finished.
        levels->SetAtlasCompletedLevel(id, total);
        levels->SetAtlasCurrentLevel(id, 1);
        done = total;
    }
    // An album with no levels also counts as finished, since 0 == 0; the same holds when there is
    // no LevelManager.
    bool finished = done == total;
    if (background) background->color = finished ? completedFrame : normalFrame;
    if (titleText) titleText->color = finished ? completedColor : normalColor;
    if (check) check->SetActive(finished);
    if (progressBar) progressBar->SetActive(!finished);
    if (!finished) {
        // With 7 of 20 levels done the bar fills to 0.35 and the label reads "7/20".
        if (fillImage) fillImage->fillAmount = total > 0 ? float(done) / float(total) : 0.0f;
        if (progressText) progressText->SetText(std::to_string(done) + "/" + std::to_string(total));
    }
    // A picture of this album left unfinished: the card says it goes on where the player stopped.
    bool unfinished = false;
    // Asks about the level from GetAtlasStartLevel, the same one OnClicked opens, so the badge
    // speaks of the picture a tap leads to.
    if (levels && !finished && total > 0) unfinished = LevelResume::Has(levels->GetSvgIdByLevel(id, levels->GetAtlasStartLevel(id)));
    if (resumeMark) resumeMark->SetActive(unfinished);
}

// Opens this card's album. The current album and its level are both set before LoadLevel, which
// takes no arguments to tell it what to load.
void AtlasItem::OnClicked() {
    LevelManager* levels = LevelManager::instance;
    if (!levels) return;
    levels->SetCurrentAtlas(atlasId);
    // If hiding disables the panel, its OnDisable returns this very card to the pool while the
    // method is still running. The lines below still read atlasId, so the pool must neither
    // destroy the card nor reset its id at that point.
    if (UIManager::instance) UIManager::instance->HideAtlasSelectPanel();
    levels->SetAtlasCurrentLevel(atlasId, levels->GetAtlasStartLevel(atlasId));
    if (GameControl::instance) (void)GameControl::instance->LoadLevel();
    // Read before it is cleared below, so the event reports 1 for the first selection; clearing it
    // first would lose that.
    int first = levels->GetAtlasFirstSelect(atlasId);
    AnalyticsController::Event("activity_start", {{"game_name", "type"},
                                                  {"activity_step_old2", atlasId},
                                                  {"activity_mode1", std::to_string(first)}});
    if (first == 1) levels->SetAtlasFirstSelect(atlasId, 0);
}

// Builds one card without album data; Init supplies the title, cover and progress. Child positions
// are measured from the card's centre, hence `left` for its left edge.
GameObject* BuildAtlasItem(Transform* parent) {
    RoundedRect* card = UIKit::CreateCard("AtlasItem", parent, UIPlacement::Centered({0, 0}, {kCardWidth, kCardHeight}));
    auto* item = card->gameObject()->AddComponent<AtlasItem>();
    auto* button = card->gameObject()->AddComponent<SYButton>();
    button->targetGraphic = card;
    button->colors.pressedColor = {0.94f, 0.94f, 0.94f, 1};
    // The raw pointer is fine here because the button and the item sit on the same game object.
    button->onClick.AddListener([item] { item->OnClicked(); });
    Transform* t = card->transform();
    const float left = -kCardWidth * 0.5f;

    RoundedRect* frame = UIKit::CreateRounded("Frame", t, UIPlacement::Centered({left + 32 + 118, 0}, {236, 236}), item->normalFrame, 28);
    // Decorations do not take part in hit tests, so a tap on them reaches the card, which is the
    // button's target graphic.
    frame->raycastTarget = false;
    item->background = frame;
    Image* cover = UIBuilder::CreateImage("Cover", frame->transform(), UIPlacement::Centered({0, 0}, {196, 196}));
    cover->preserveAspect = true;
    cover->raycastTarget = false;
    item->atlasImage = cover;

    // The frame starts 32 from the card's edge and is 236 wide; a gap of 40 follows, so text
    // begins 308 from the left edge. It ends 40 before the right edge, which leaves the card width
    // minus 348.
    const float textLeft = left + 32 + 236 + 40;
    const float textWidth = kCardWidth * 0.5f - 40 - textLeft;
    item->titleText = UIKit::CreateLabel("Title", t, "", UIStyle::kHeading,
                                         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {textLeft, 52}, {textWidth, 130}},
                                         UIStyle::kInk, true, TextAnchor::MiddleLeft);
    RectTransform* bar = UIBuilder::CreateElement("ProgressBar", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {textLeft, -70}, {textWidth, 64}});
    item->progressBar = bar->gameObject();
    // The bar gives up 150 units on the right: 130 for the count label and 20 as a gap.
    item->fillImage = UIKit::CreateProgressBar("Bar", bar->transform(), {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {textWidth - 150, 28}});
    item->progressText = UIKit::CreateLabel("Count", bar->transform(), "", UIStyle::kCaption,
                                            {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {0, 0}, {130, 60}}, UIStyle::kInkSoft, true,
                                            TextAnchor::MiddleRight);
    // Stands at the same spot as the progress bar; Init shows exactly one of the two.
    RoundedRect* mark = UIKit::CreateRounded("Check", t, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0.5f}, {textLeft, -70}, {72, 72}},
                                             item->completedColor, 36);
    mark->raycastTarget = false;
    UIKit::CreateIcon("Icon", mark->transform(), UIPlacement::Centered({0, 0}, {40, 40}), "check", UIStyle::kWhite);
    item->check = mark->gameObject();
    // A badge over the foot of the cover.
    RoundedRect* resume = UIKit::CreateRounded("Resume", t, UIPlacement::Centered({left + 32 + 118, -112}, {228, 68}),
                                               UIStyle::kAccent, 34);
    resume->raycastTarget = false;
    UIKit::CreateIcon("Icon", resume->transform(), {{0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {38, 0}, {32, 32}}, "play", UIStyle::kWhite);
    ScreenText::Label("Label", resume->transform(), GalleryText::kContinue, UIStyle::kCaption,
                      {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {64, 0}, {152, 60}}, UIStyle::kWhite, true, TextAnchor::MiddleLeft);
    item->resumeMark = resume->gameObject();
    // Hidden until Init finds an unfinished picture.
    resume->gameObject()->SetActive(false);
    return card->gameObject();
}

// ---- the list -------------------------------------------------------------------------------

void AtlasSelectPanel::Awake() {
    // LevelManager may not exist yet; OnEnable tries again in that case.
    if (LevelManager::instance) atlasDatas = &LevelManager::instance->GetAtlasDatas();
}

// Stretches the list from the screen's bottom to 116 units above the bar's lower edge. At height
// 1920 with a bar of 330 the list is 1706 high and its centre moves to -107, so its top lies at
// 746 while the bar ends at 630. It reads the bar's current height, so a later change to the bar
// needs another call.
void AtlasSelectPanel::FitScreen() {
    if (!scrollView || !topMenu) return;
    float h = DesignHeight();
    float listHeight = h - topMenu->size().y + 116;
    scrollView->SetSizeWithCurrentAnchors(RectAxis::Vertical, listHeight);
    scrollView->transform()->SetLocalPosition({0, (h - listHeight) * -0.5f, 0});
}

void AtlasSelectPanel::OnEnable() {
    if (!content) return;  // still being built
    FitScreen();
    if (GameControl::instance && GameControl::instance->drawingZone) GameControl::instance->drawingZone->ExitLevel();
    if (!atlasDatas && LevelManager::instance) atlasDatas = &LevelManager::instance->GetAtlasDatas();
    PoolManager* pools = PoolManager::GetInstance();
    if (atlasDatas && pools) {
        // This order decides how the albums are listed; ids without data are skipped.
        for (int id : kAtlasDisplayOrder) {
            if (!atlasDatas->ContainsKey(id)) continue;
            GameObject* entry = pools->GetItem(PoolItemType::图集Item, content);
            // Without an entry from the pool the list stays shorter, but the panel still opens.
            if (!entry) break;
            if (auto* item = entry->GetComponent<AtlasItem>()) item->Init(id);
            entry->SetActive(true);
        }
    }
    // 1 is the top of the list. Set after the cards are added, so each opening starts at the first
    // album.
    if (auto* scroll = gameObject()->GetComponentInChildren<ScrollRect>()) scroll->SetVerticalNormalizedPosition(1);
    if (onShown) onShown();
}

void AtlasSelectPanel::OnDisable() {
    PoolManager* pools = PoolManager::GetInstance();
    if (!content || !pools) return;
    // Takes the first child each time because restoring an entry is expected to move it out of
    // `content`. An entry still there afterwards is detached by hand, so the child count falls on
    // every pass.
    while (content->childCount() > 0) {
        GameObject* entry = content->GetChild(0)->gameObject();
        pools->RestoreItem(PoolItemType::图集Item, entry);
        if (entry->transform()->parent() == content) entry->transform()->SetParent(nullptr, false);  // never loop
    }
}

// The cards now shown, in list order; inactive children are left out.
std::vector<AtlasItem*> AtlasSelectPanel::Items() const {
    std::vector<AtlasItem*> out;
    if (!content) return out;
    for (int i = 0; i < content->childCount(); ++i)
        if (auto* item = content->GetChild(i)->gameObject()->GetComponent<AtlasItem>();
            item && content->GetChild(i)->gameObject()->activeSelf())
            out.push_back(item);
    return out;
}

AtlasSelectPanel* BuildAtlasSelectPanel(Transform* canvas) {
    Resources::RegisterTemplate("Prefabs/AtlasItem", BuildAtlasItem);
    Image* bg = UIBuilder::CreateImage("AtlasSelectPanel", canvas, UIPlacement::Stretch(), UIStyle::kPaper);
    GameObject* panelObject = bg->gameObject();
    // Inactive while it is assembled, since OnEnable needs `content`, `scrollView` and `topMenu`,
    // which are set further down. The caller gets the panel still inactive and shows it when
    // needed.
    panelObject->SetActive(false);
    auto* panel = panelObject->AddComponent<AtlasSelectPanel>();
    Transform* p = panelObject->transform();

    // The scroll list first, so the top bar draws over the cards scrolling under it.
    RectTransform* scroll = UIBuilder::CreateElement("ScrollView", p, {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 1600}});
    auto* scrollRect = scroll->gameObject()->AddComponent<ScrollRect>();
    scroll->gameObject()->AddComponent<RectMask>();
    Image* hit = scroll->gameObject()->AddComponent<Image>();
    hit->color = Color::clear();  // drags anywhere in the list scroll it
    scrollRect->horizontal = false;
    scrollRect->vertical = true;
    // Anchored and pivoted at the top, so the content grows downwards as cards are added.
    RectTransform* content = UIBuilder::CreateElement("Content", scroll->transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
    auto* layout = content->gameObject()->AddComponent<VerticalLayoutGroup>();
    // The extra 116 at the top matches the strip that lies under the bar, so the first card rests
    // below the fade when the list is scrolled to the top.
    layout->padding = {UIStyle::kSafeSide, UIStyle::kSafeSide, 116 + UIStyle::kSpace3, UIStyle::kSafeTopBottom + UIStyle::kSpace4};
    layout->spacing = UIStyle::kSpace4;
    layout->childAlignment = TextAnchor::UpperCenter;
    // The layout group only places the cards, which keep their own size; the fitter below makes
    // the content as high as all of them together, which gives the scroll range.
    layout->childControlWidth = false;
    layout->childControlHeight = false;
    auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scrollRect->content = content;
    panel->scrollView = scroll;
    panel->content = content->transform();

    RectTransform* top = UIBuilder::CreateElement("TopMenu", p, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kTopBarHeight}});
    top->gameObject()->AddComponent<TopMenu>();
    // Opaque paper over all of the bar but its lowest 116 units, which the fade fills. At a height
    // of 330 it covers 116 to 330, measured from the bar's lower edge, and it stretches along when
    // TopMenu makes the bar higher.
    Image* solid = UIBuilder::CreateImage("Paper", top->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 58}, {0, -116}}, UIStyle::kPaper);
    solid->raycastTarget = false;
    Image* fade = UIBuilder::CreateImage("Fade", top->transform(), {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 116}}, UIStyle::kPaper);
    fade->sprite = FadeSprite();
    fade->raycastTarget = false;
    // Centre line of the title row: half of a 132 unit button below the safe margin, so the
    // buttons' top edges touch that margin.
    const float rowY = -UIStyle::kSafeTopBottom - 66;
    ScreenText::Label("Title", top->transform(), ScreenText::kAlbums, UIStyle::kTitle,
                      {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, rowY}, {640, 120}}, UIStyle::kInk, true);
    SYButton* settings = UIKit::CreateIconButton("SettingsButton", top->transform(),
                                                 {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-UIStyle::kSafeSide - 66, rowY}, {132, 132}},
                                                 "settings", 116);
    settings->onClick.AddListener([] { SettingsButton::OnClickSettingsButton(); });
    // One button width and a gap to the left of the settings button.
    SYButton* gallery = UIKit::CreateIconButton(
        "GalleryButton", top->transform(),
        {{1, 1}, {1, 1}, {0.5f, 0.5f}, {-UIStyle::kSafeSide - 66 - 132 - UIStyle::kSpace2, rowY}, {132, 132}}, "gallery", 116);
    gallery->onClick.AddListener([] { GalleryPanel::Open(); });
    panel->topMenu = top;
    return panel;
}
