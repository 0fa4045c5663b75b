/*
 * Shows the finished pictures as a scrolling grid of cards, opens one large on a tap, and passes
 * it on to export or replay. Open() instantiates a template built in code; Start() then takes one
 * snapshot of the saved pictures and lays out empty cards, and Update() renders them one by one.
 * Cards, thumbnails and the large picture all refer to a picture by its index in that snapshot, so
 * the list must keep its order while the panel lives. Leaving goes through the panel's hide
 * transition, except for a replay, which destroys the panel at once and loads the level. The end
 * of the file registers sample states of these panels with the screen gallery.
 */
#include "screens/gallery_panel.h"

#include <algorithm>

#include "data/level_manager.h"
#include "drawing/finished_picture.h"
#include "game/game_control.h"
#include "game/resume.h"
#include "infra/toast.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "screens/atlas_select_panel.h"
#include "screens/back_navigation.h"
#include "screens/gallery_export.h"
#include "screens/screen_gallery.h"
#include "screens/screen_text.h"
#include "shell/ui_manager.h"

namespace {

// The safe margin, one row of 132 and a gap. The list takes exactly the height left below it, so
// changing the row's height means changing this sum too.
constexpr float kTopBarHeight = UIStyle::kSafeTopBottom + 132 + UIStyle::kSpace6;
constexpr float kCell = (1080 - 2 * UIStyle::kSafeSide - UIStyle::kSpace6) * 0.5f;  // two cards and a gap

// Canvas height in design units, where the width always counts as 1080: a 1440 x 2560 screen gives
// 1080 / 1440 * 2560 = 1920, a 1536 x 2048 one 1440. A screen without a width yet gets 1920
// instead of a division by zero.
float DesignHeight() {
    return Screen::width() > 0 ? 1080.0f / float(Screen::width()) * float(Screen::height()) : 1920.0f;
}

// The picture on screen: its ink with a little air, rather than its whole white page (the
// export keeps the page).
std::shared_ptr<Sprite> SpriteOf(const std::shared_ptr<Texture>& texture) {
    // A failed render arrives here as null and leaves as null, so callers need to test only the
    // sprite.
    if (!texture) return nullptr;
    texture->filterMode = FilterMode::Bilinear;
    texture->Apply();
    const int w = texture->width(), h = texture->height();
    const Color32* px = texture->data();
    // The box starts inside out (minimum at the far edge, maximum at -1), so the first ink pixel
    // sets all four sides, and a page without ink can be told by x1 < x0.
    int x0 = w, x1 = -1, y0 = h, y1 = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color32 c = px[size_t(y) * size_t(w) + size_t(x)];
            // Only pure white counts as page; alpha is not looked at, and an almost white pixel
            // already counts as ink.
            if (c.r == 255 && c.g == 255 && c.b == 255) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    Rect rect(0, 0, float(w), float(h));
    if (x1 >= x0 && y1 >= y0) {
        // The air is a sixteenth of the longer side, at least 2 pixels, and is cut off at the
        // texture's edge. Ink at x 100..419 and y 200..359 in a 720 square gives 319 / 16 = 19, so
        // the sprite covers x 81..438 and y 181..378, a rect of 358 x 198. A blank page skips this
        // and shows whole.
        const int air = std::max(2, std::max(x1 - x0, y1 - y0) / 16);
        x0 = std::max(0, x0 - air), y0 = std::max(0, y0 - air);
        x1 = std::min(w - 1, x1 + air), y1 = std::min(h - 1, y1 + air);
        rect = Rect(float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1));
    }
    return Sprite::Create(texture, rect, {0.5f, 0.5f}, 100);
}

// The album and level that play picture `svgId`; false when no album has it.
bool FindLevel(int svgId, int& album, int& level) {
    // The first match in the atlas data's own order wins if several levels use the picture. On
    // false, `album` and `level` keep what the caller put in them.
    if (!LevelManager::instance) return false;
    for (const auto& [a, levels] : LevelManager::instance->GetAtlasDatas())
        for (const auto& [l, svg] : levels)
            if (svg == svgId) {
                album = a;
                level = l;
                return true;
            }
    return false;
}

// Builds the panel without any pictures and hands the component the two objects it fills later:
// the grid's content and the empty label. Cards are not made here because the saved pictures are
// read only in Start().
GameObject* BuildGalleryPanel(Transform* parent) {
    Image* bg = UIBuilder::CreateImage("GalleryPanel", parent, UIPlacement::Stretch(), UIStyle::kPaper);
    GameObject* root = bg->gameObject();
    auto* transition = root->AddComponent<PanelTransition>();
    // Close() merely hides the panel; this flag is what makes the hidden panel go away, and with
    // it the back handler that OnDestroy() removes.
    transition->destroyOnHide = true;
    auto* panel = root->AddComponent<GalleryPanel>();
    Transform* p = root->transform();

    // The list first, so that the top bar draws over the cards scrolling under it.
    const float listHeight = DesignHeight() - kTopBarHeight;
    // Anchored to the bottom edge with a fixed height, so the list ends where the top bar begins.
    RectTransform* scroll =
        UIBuilder::CreateElement("ScrollView", p, {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, listHeight}});
    transition->content = scroll->transform();
    auto* scrollRect = scroll->gameObject()->AddComponent<ScrollRect>();
    scroll->gameObject()->AddComponent<RectMask>();
    Image* hit = scroll->gameObject()->AddComponent<Image>();
    // The image is there to be hit, not seen: it gives the scroll area a surface in the gaps
    // between the cards as well.
    hit->color = Color::clear();
    scrollRect->horizontal = false;
    scrollRect->vertical = true;
    // Hangs from the top edge with no height of its own. The fitter below stretches it to the
    // height the grid asks for, which gives the scroll rect its range.
    RectTransform* content = UIBuilder::CreateElement("Content", scroll->transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0}});
    auto* grid = content->gameObject()->AddComponent<GridLayoutGroup>();
    grid->padding = {UIStyle::kSafeSide, UIStyle::kSafeSide, UIStyle::kSpace3, UIStyle::kSafeTopBottom};
    grid->cellSize = {kCell, kCell};
    // Side margins, two cells and this gap add up to exactly 1080, as kCell was worked out from
    // the same three values.
    grid->spacing = {UIStyle::kSpace6, UIStyle::kSpace6};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    grid->childAlignment = TextAnchor::UpperCenter;
    auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    scrollRect->content = content;
    panel->content = content->transform();

    // The icon is a child of the label, so switching the label on or off takes both along. It
    // starts hidden and Fill() decides.
    Text* empty = ScreenText::Label("Empty", p, GalleryText::kEmpty, UIStyle::kBody,
                                    UIPlacement::Centered({0, 40}, {1080 - 2 * 96, 240}), UIStyle::kInkSoft);
    empty->raycastTarget = false;
    UIKit::CreateIcon("Icon", empty->transform(), UIPlacement::Centered({0, 240}, {220, 220}), "gallery", UIStyle::kTrack);
    panel->emptyLabel = empty->gameObject();
    panel->emptyLabel->SetActive(false);

    RectTransform* top = UIBuilder::CreateElement("TopBar", p, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, kTopBarHeight}});
    Image* paper = UIBuilder::CreateImage("Paper", top->transform(), UIPlacement::Stretch(), UIStyle::kPaper);
    paper->raycastTarget = false;
    // Rows are placed by their centre: 66 is half of the 132 button, which puts the button's top
    // edge on the safe margin.
    const float rowY = -UIStyle::kSafeTopBottom - 66;
    ScreenText::Label("Title", top->transform(), GalleryText::kGallery, UIStyle::kTitle,
                      {{0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, rowY}, {640, 120}}, UIStyle::kInk, true);
    SYButton* back = UIKit::CreateIconButton("BackButton", top->transform(),
                                             {{0, 1}, {0, 1}, {0.5f, 0.5f}, {UIStyle::kSafeSide + 66, rowY}, {132, 132}},
                                             "back", 116);
    // The raw pointer is fine to capture because the button is a descendant of the object that
    // carries the panel.
    back->onClick.AddListener([panel] { panel->Close(); });
    return root;
}

}  // namespace

void GalleryPanel::RegisterTemplate() { Resources::RegisterTemplate(kTemplate, BuildGalleryPanel); }

// Returns null, logged, when there is no canvas to hang the panel on. A caller may still set
// openOnStart on the result, which works only because Start() runs after this has returned.
GalleryPanel* GalleryPanel::Open() {
    if (!Resources::LoadTemplate(kTemplate)) RegisterTemplate();
    GameObject* canvas = GameObject::Find("UICanvas");
    if (!canvas) {
        Debug::LogError("GalleryPanel: no UICanvas");
        return nullptr;
    }
    GameObject* g = Instantiate(Resources::LoadTemplate(kTemplate), canvas->transform());
    return g ? g->GetComponent<GalleryPanel>() : nullptr;
}

// The entries have to be loaded before Fill() makes a card for each, and before OpenPicture()
// checks its index against them.
void GalleryPanel::Start() {
    backHandler_ = BackNavigation::AddHandler([this] {
        // A panel on its way out answers false and leaves the press unused, otherwise a second
        // press during the hide transition would be swallowed here.
        if (gameObject()->IsDestroying()) return false;
        if (auto* t = gameObject()->GetComponent<PanelTransition>(); t && t->hiding()) return false;
        // One press closes one layer: the large picture if it is open, the gallery otherwise.
        if (picturePanel) {
            ClosePicture();
        } else {
            Close();
        }
        return true;
    });
    entries = FinishedPictures::All();
    Fill();
    if (openOnStart >= 0) OpenPicture(openOnStart);
}

// The handler holds `this`, so it must not outlive the panel.
void GalleryPanel::OnDestroy() { BackNavigation::RemoveHandler(backHandler_); }

// Appends one card and one thumbnail per entry, keeping both lists parallel to `entries`. It is
// meant to run once: a second call would add every card again.
void GalleryPanel::Fill() {
    emptyLabel->SetActive(entries.empty());
    for (size_t i = 0; i < entries.size(); ++i) {
        // The grid places the cards, so the centred position is only a start value. Frame and
        // picture are 32 and 64 smaller than the cell, which leaves a border of 16 around each.
        RoundedRect* card = UIKit::CreateCard("Picture" + std::to_string(i), content, UIPlacement::Centered({0, 0}, {kCell, kCell}));
        auto* button = card->gameObject()->AddComponent<SYButton>();
        button->targetGraphic = card;
        button->colors.pressedColor = {0.94f, 0.94f, 0.94f, 1};
        // Captured by value, so each button keeps its own index after the loop has moved on.
        const int index = int(i);
        button->onClick.AddListener([this, index] { OpenPicture(index); });
        RoundedRect* frame = UIKit::CreateRounded("Frame", card->transform(), UIPlacement::Centered({0, 0}, {kCell - 32, kCell - 32}),
                                                  UIStyle::kWhite, 20);
        frame->raycastTarget = false;
        Image* picture = UIBuilder::CreateImage("Image", frame->transform(), UIPlacement::Centered({0, 0}, {kCell - 64, kCell - 64}));
        picture->preserveAspect = true;
        picture->raycastTarget = false;
        picture->color = Color::clear();  // until it is drawn
        cards.push_back(card->gameObject());
        thumbnails_.push_back(picture);
    }
}

void GalleryPanel::Update() {
    // One picture a frame: a full gallery fills in over a few frames, never in one long one.
    if (size_t(nextThumbnail_) >= thumbnails_.size()) return;
    const FinishedPictureEntry& entry = entries[size_t(nextThumbnail_)];
    Image* image = thumbnails_[size_t(nextThumbnail_)];
    // Advanced before the render, so a picture that fails is passed over rather than tried again
    // every frame. thumbnailsDrawn() therefore counts failures too.
    ++nextThumbnail_;
    std::string error;
    auto sprite = SpriteOf(GalleryExport::Render(entry, kThumbnailSide, error));
    if (!sprite) {
        Debug::LogError("Gallery: picture " + std::to_string(entry.svgId) + " cannot be drawn: " + error);
        // The card of an unreadable picture shows a tinted icon and can still be tapped.
        image->sprite = UIKit::Icon("gallery");
        image->color = UIStyle::kTrack;
        return;
    }
    image->sprite = sprite;
    image->color = Color::white();
}

void GalleryPanel::OpenPicture(int index) {
    // Also ignores a tap while a large picture is open, so there is never a second one that
    // picturePanel would lose track of.
    if (index < 0 || size_t(index) >= entries.size() || picturePanel) return;
    pictureIndex = index;
    // The card fills the safe area of short canvases (tablets) rather than shrinking into it.
    const float cardHeight = std::min(1480.0f, DesignHeight() - 2 * UIStyle::kSafeTopBottom);
    // 168 above the frame and 256 below it. With a card of 1480 the frame is 1056 high and centred
    // at 740 - 168 - 528 = 44, so it ends at -484. The buttons span -692 to -548, leaving 64 above
    // them and 48 to the card's edge.
    const float frameHeight = cardHeight - 424;
    ModalParts m = UIKit::CreateModal("PicturePanel", transform(), {984, cardHeight}, "");
    m.transition->destroyOnHide = true;
    picturePanel = m.root->gameObject();
    Transform* card = m.card->transform();
    RoundedRect* frame = UIKit::CreateRounded(
        "Frame", card, UIPlacement::Centered({0, cardHeight * 0.5f - 168 - frameHeight * 0.5f}, {888, frameHeight}), UIStyle::kWhite, 24);
    frame->raycastTarget = false;
    Image* picture = UIBuilder::CreateImage("Image", frame->transform(), UIPlacement::Centered({0, 0}, {840, frameHeight - 48}));
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    std::string error;
    // Rendered right here, not spread over frames like the thumbnails. If it fails the panel opens
    // all the same, with an empty frame and its buttons.
    picture->sprite = SpriteOf(GalleryExport::Render(entries[size_t(index)], kLargeSide, error));
    if (!picture->sprite) Debug::LogError("Gallery: picture " + std::to_string(entries[size_t(index)].svgId) + " cannot be drawn: " + error);
    SYButton* exportButton = ScreenText::Button("ExportButton", card, UIPlacement::Centered({-220, -cardHeight * 0.5f + 48 + 72}, {416, 144}),
                                                GalleryText::kExport, ButtonKind::Primary);
    SYButton* replay = ScreenText::Button("ReplayButton", card, UIPlacement::Centered({220, -cardHeight * 0.5f + 48 + 72}, {416, 144}),
                                          GalleryText::kReplay, ButtonKind::Secondary);
    exportButton->onClick.AddListener([this] { OnClickExport(); });
    replay->onClick.AddListener([this] { OnClickReplay(); });
    int album = 0, level = 0;
    // Only the yes or no matters here; OnClickReplay() looks the level up again. A picture that no
    // album contains can be viewed and exported but not replayed.
    replay->interactable = FindLevel(entries[size_t(index)].svgId, album, level);
    if (m.close) m.close->onClick.AddListener([this] { ClosePicture(); });
}

void GalleryPanel::ClosePicture() {
    if (!picturePanel) return;
    if (auto* t = picturePanel->GetComponent<PanelTransition>())
        t->Hide();
    else
        GameObject::Destroy(picturePanel);
    // Cleared at once, though the panel may still be playing its transition: another picture can
    // be opened straight away, and the index of -1 turns late taps on the old buttons into
    // nothing.
    picturePanel = nullptr;
    pictureIndex = -1;
}

void GalleryPanel::Close() {
    if (auto* t = gameObject()->GetComponent<PanelTransition>()) {
        // Safe to call repeatedly: a transition already under way is not started again.
        if (!t->hiding()) t->Hide();
    } else {
        GameObject::Destroy(gameObject());
    }
}

void GalleryPanel::OnClickExport() {
    if (pictureIndex < 0 || size_t(pictureIndex) >= entries.size()) return;
    const std::string where = GalleryExport::Export(entries[size_t(pictureIndex)]);
    // Export() answers with an empty string for a failure, the word "shared" when there is no
    // place to name, and otherwise the place, which is put into the message.
    std::string message = where.empty()      ? ScreenText::Get(GalleryText::kExportFailed)
                          : where == "shared" ? ScreenText::Get(GalleryText::kShared)
                                              : ScreenText::Get(GalleryText::kSavedTo, {where});
    Toast::Instance()->Show(message);
}

// Looks the level up before changing anything, so a picture without a level, or a missing
// GameControl, leaves the gallery open and the saved state alone.
void GalleryPanel::OnClickReplay() {
    if (pictureIndex < 0 || size_t(pictureIndex) >= entries.size()) return;
    const int svgId = entries[size_t(pictureIndex)].svgId;
    int album = 0, level = 0;
    if (!FindLevel(svgId, album, level) || !GameControl::instance) return;
    // A replay starts the picture afresh, whatever an earlier replay left.
    LevelResume::Forget(svgId);
    // Not null here, as FindLevel() succeeds only with an instance.
    LevelManager* levels = LevelManager::instance;
    // LoadLevel() takes no arguments, so the album and level have to be chosen before it is
    // called.
    levels->SetCurrentAtlas(album);
    levels->SetAtlasCurrentLevel(album, level);
    if (UIManager::instance) UIManager::instance->HideAtlasSelectPanel();
    // Destroyed directly, without the hide transition, to make way for the level. Nothing after
    // this may rely on the panel's members.
    GameObject::Destroy(gameObject());
    (void)GameControl::instance->LoadLevel();
}

void GalleryPanel::RegisterScreens() {
    static bool done = false;
    if (done) return;
    done = true;
    // The gallery of a player who finished a few pictures (in the run's own player folder),
    // each region in one of three colours.
    auto fill = [] {
        // Leaves existing pictures alone, so the two screens that share this can run in either
        // order without adding duplicates.
        if (!FinishedPictures::All().empty()) return;
        const Color palette[] = {{0.95f, 0.62f, 0.25f, 1}, {0.36f, 0.62f, 0.86f, 1}, {0.55f, 0.78f, 0.42f, 1}};
        for (int svg : {10105, 10104, 10103, 10102, 10101}) {
            std::string error;
            const int regions = FinishedPicture::RegionCount(svg, error);
            // A negative count means the picture could not be read; it is left out, so the sample
            // gallery may hold fewer than five.
            if (regions < 0) continue;
            std::vector<Color> colours;
            // Colours repeat every three regions: the seventh (k = 6) gets the first colour again.
            for (int k = 0; k < regions; ++k) colours.push_back(palette[k % 3]);
            FinishedPictures::Add(svg, colours, 1766000000 + svg);
        }
    };
    // The album list of a player who left a picture unfinished: its album's card says so.
    ScreenGallery::Register({"albums-continue", [] {
                                 LevelManager* levels = LevelManager::instance;
                                 UIManager* ui = UIManager::instance;
                                 if (!levels || !ui) return;
                                 const int album = kAtlasDisplayOrder[0];
                                 const int svg = levels->GetSvgIdByLevel(album, levels->GetAtlasStartLevel(album));
                                 LevelResume::Put({svg, 1, 1, 1, {}});
                                 // Hidden and shown again once the unfinished picture is stored,
                                 // so the list comes up with it already known.
                                 ui->HideAtlasSelectPanel();
                                 ui->ShowAtlasSelectPanel();
                             },
                             30});
    ScreenGallery::Register({"gallery-empty", [] {
                                 FinishedPictures::ForgetAll();  // the run's own player folder
                                 GalleryPanel::Open();
                             },
                             30});
    ScreenGallery::Register({"gallery", [fill] {
                                 fill();
                                 GalleryPanel::Open();
                             },
                             40});
    ScreenGallery::Register({"gallery-picture", [fill] {
                                 fill();
                                 // Set between Open() and Start(), which then opens the first
                                 // entry.
                                 if (GalleryPanel* g = GalleryPanel::Open()) g->openOnStart = 0;
                             },
                             60});
    ScreenGallery::AddResetStep([] {
        // The large picture is built under the gallery's own transform, so it goes with it.
        for (GalleryPanel* g : GameObject::FindObjectsOfType<GalleryPanel>()) GameObject::Destroy(g->gameObject());
    });
}
