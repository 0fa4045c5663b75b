// The cross-promotion panel, its items and the button that opens it.
#include <memory>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/render/sprite.h"
#include "platform/render/texture.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "services/promo/matrix_manager.h"
#include "services/screens/screen_parts.h"
#include "services/screens/service_screens.h"

namespace ServiceScreens {
namespace {

// Builds the cross-promotion panel and fills its sideways-scrolling row with one card per promoted
// app. MatrixPanel holds the list of apps, and MatrixPanelView turns it into cards once, on the
// first Update that has its pointers. It finds the parts of each card by the names BuildMatrixItem
// gives them, so those names must stay in step. A press on a card goes back to the panel as an
// index, and the close button tells the panel only after the hide transition has ended.
constexpr Vector2 kItemSize{264, 392};
// The layout group and the hand-made width sum in Update both use this value. If they differed,
// the row would scroll too far or stop short.
constexpr float kItemSpacing = 24;
constexpr float kIconSide = 216;

// "com.lorvek.tinygarden" reads "Tinygarden".
std::string DisplayName(const std::string& packageName) {
    // With no dot, find_last_of gives npos, and adding 1 wraps to 0, so the whole name is used. A
    // name that ends in a dot gives an empty string, which the next check lets through unchanged.
    // Only a plain a to z first letter is raised.
    std::string last = packageName.substr(packageName.find_last_of('.') + 1);
    if (!last.empty() && last[0] >= 'a' && last[0] <= 'z') last[0] = char(last[0] - 'a' + 'A');
    return last;
}

}  // namespace

// Gives null when there is no picture or a side is not positive. Otherwise `rgba` must hold width
// * height * 4 bytes, since the loop reads them all.
std::shared_ptr<Sprite> IconSprite(const std::shared_ptr<IconPicture>& picture) {
    if (!picture || picture->width <= 0 || picture->height <= 0) return nullptr;
    int w = picture->width, h = picture->height;
    auto texture = std::make_shared<Texture>(w, h);
    std::vector<Color32> pixels(size_t(w) * size_t(h));
    // The picture's rows run from the top, the texture's from the bottom.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &picture->rgba[(size_t(y) * size_t(w) + size_t(x)) * 4];
            // The row is flipped on the way over: in a picture 4 rows high, source row 0 lands in
            // row 3. The products are taken in size_t, so large pictures do not overflow an int.
            pixels[size_t(h - 1 - y) * size_t(w) + size_t(x)] = Color32(p[0], p[1], p[2], p[3]);
        }
    texture->SetPixels32(pixels);
    texture->Apply();
    return Sprite::Create(texture, Rect(0, 0, float(w), float(h)), {picture->pivotX, picture->pivotY}, 100);
}

/// Fills the panel's scrolling row with one item per app whose icon has come, once the panel's
/// logic has listed them, and wires each item's press to its store page.
class MatrixPanelView final : public Component {
public:
    // BuildMatrixPanel sets these pointers after adding the component, which is why Update tests
    // for null before it starts.
    MatrixPanel* panel = nullptr;
    RectTransform* content = nullptr;
    PanelTransition* transition = nullptr;
    Text* empty = nullptr;

protected:
    void Update() override {
        if (filled_ || !panel || !content) return;
        // Set before the work, so the row is built once even if the loop below stops early. Apps
        // added to the list after this do not get a card.
        filled_ = true;
        const Prefab* itemTemplate = Resources::LoadTemplate(kMatrixItem);
        for (size_t i = 0; i < panel->items.size(); ++i) {
            GameObject* item = Instantiate(itemTemplate, content->transform());
            // Every card comes from the same template, so once one fails the rest are not tried.
            if (!item) break;
            if (Transform* icon = item->transform()->Find("mask/icon"))
                if (auto* image = icon->gameObject()->GetComponent<Image>()) image->sprite = IconSprite(panel->items[i].picture);
            if (auto* name = item->transform()->Find("Name"))
                if (auto* label = name->gameObject()->GetComponent<Text>()) label->SetText(DisplayName(panel->items[i].packageName));
            if (auto* button = item->GetComponent<Button>()) {
                MatrixPanel* p = panel;
                // The listener keeps the position, not the app, so the panel's list must keep its
                // order while the cards exist.
                button->onClick.AddListener([p, i] { p->OnItemPressed(i); });
            }
        }
        float n = float(panel->items.size());
        Vector2 size = content->sizeDelta;
        // The layout group does not size its parent here, so the width is worked out by hand: the
        // cards, the gaps between them and a margin at each end. Three apps need 792 + 48 + 48 =
        // 888, which fits the 920-unit view; four need 1056 + 72 + 48 = 1176 and scroll. With no
        // apps, max stops the gap count from going negative and 48 remains.
        size.x = n * kItemSize.x + std::max(0.0f, n - 1) * kItemSpacing + 2 * kItemSpacing;
        content->sizeDelta = size;
        if (empty) empty->gameObject()->SetActive(panel->items.empty());
        Debug::Log("cross-promotion panel shows " + std::to_string(panel->items.size()) + " apps");
    }

private:
    bool filled_ = false;
};

// The names "mask/icon" and "Name" and the button on the root are what MatrixPanelView looks for.
// From the top edge at 196 the icon ends at -44, the name at -124 and the pill at -178, which
// leaves 18 units below.
GameObject* BuildMatrixItem(Transform* parent) {
    RoundedRect* card = UIKit::CreateRounded("MatrixItem", parent, UIPlacement::Centered({0, 0}, kItemSize), UIStyle::kPaper, 32);
    card->edge = UIStyle::kButtonEdge;
    card->edgeShade = 0.9f;
    auto* button = card->gameObject()->AddComponent<SYButton>();
    button->targetGraphic = card;
    button->colors.pressedColor = {0.9f, 0.9f, 0.9f, 1};
    RectTransform* mask = UIBuilder::CreateElement("mask", card->transform(), UIPlacement::Centered({0, 64}, {kIconSide, kIconSide}));
    mask->gameObject()->AddComponent<RectMask>();
    Image* icon = UIBuilder::CreateImage("icon", mask->transform(), UIPlacement::Stretch());
    // A picture that is not square keeps its shape inside the 216-unit square.
    icon->preserveAspect = true;
    icon->raycastTarget = false;
    UIKit::CreateLabel("Name", card->transform(), "", UIStyle::kCaption, UIPlacement::Centered({0, -96}, {240, 56}), UIStyle::kInk, true);
    RoundedRect* get = UIKit::CreateRounded("Get", card->transform(), UIPlacement::Centered({0, -154}, {160, 48}), UIStyle::kSuccess, 24);
    // The pill only looks like a button. Presses pass through it to the card, so the whole card
    // acts as one button.
    get->raycastTarget = false;
    Localized(UIKit::CreateLabel("Text", get->transform(), "Get", UIStyle::kMinText, UIPlacement::Stretch(), UIStyle::kWhite, true), Term::kGet);
    return card->gameObject();
}

GameObject* BuildMatrixPanel(Transform* parent) {
    Image* scrim = UIBuilder::CreateImage("MatrixPanel", parent, UIPlacement::Stretch(), UIStyle::kScrim);
    GameObject* root = scrim->gameObject();
    constexpr Vector2 kCard{984, 720};
    RoundedRect* bg = UIKit::CreateCard("BG", scrim->transform(), UIPlacement::Centered({0, 0}, kCard));
    float top = kCard.y * 0.5f;
    Localized(UIKit::CreateLabel("Title", bg->transform(), "More games", UIStyle::kHeading, UIPlacement::Centered({0, top - 96}, {640, 96}),
                       UIStyle::kInk, true), Term::kMoreGames);
    Localized(UIKit::CreateLabel("Subtitle", bg->transform(), "Free to play, from the makers of this one", UIStyle::kCaption,
                       UIPlacement::Centered({0, top - 176}, {760, 56}), UIStyle::kInkSoft), Term::kMoreGamesDetail);
    // The button's right edge is at 402 + 66 = 468, 24 units inside the card's edge at 492. Its
    // left edge, at 336, clears the title, which ends at 320.
    SYButton* close = UIKit::CreateIconButton("Close", bg->transform(), UIPlacement::Centered({kCard.x * 0.5f - 90, top - 96}, {132, 132}),
                                              "close", 96, UIStyle::kSecondary);

    // The row of apps scrolls sideways over the card, clipped to it.
    RectTransform* view = UIBuilder::CreateElement("ScrollView", scrim->transform(), UIPlacement::Centered({0, -70}, {kCard.x - 64, kItemSize.y + 48}));
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    Image* viewport = UIBuilder::CreateImage("Viewport", view->transform(), UIPlacement::Stretch(), Color::clear());
    viewport->gameObject()->AddComponent<RectMask>();
    // Anchored and pivoted at the left edge, so the row grows to the right when Update widens it.
    // The starting width of 48 is also the width for an empty list.
    RectTransform* content = UIBuilder::CreateElement("Content", viewport->transform(),
                                                      {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {kItemSpacing * 2, 0}});
    auto* row = content->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->spacing = kItemSpacing;
    // Only the left margin is padding. The matching one on the right comes from the width that
    // Update sets.
    row->padding.left = int(kItemSpacing);
    row->childAlignment = TextAnchor::MiddleLeft;
    // The cards keep the size they were built with, which the width sum counts on.
    row->childControlWidth = false;
    row->childControlHeight = false;
    scroll->content = content;
    scroll->viewport = viewport->rectTransform();
    scroll->horizontal = true;
    scroll->vertical = false;
    Text* empty = UIKit::CreateLabel("Empty", viewport->transform(), "The games are still on their way.", UIStyle::kBody,
                                     UIPlacement::Stretch(), UIStyle::kInkSoft);
    Localized(empty, Term::kGamesOnTheirWay);
    // Hidden until Update has seen the list, so the message does not flash up before the cards.
    empty->gameObject()->SetActive(false);

    // The card and the row above it fade in and out together (the row is not the card's child:
    // the panel's paths are "BG/..." and "ScrollView/...").
    auto* transition = root->AddComponent<PanelTransition>();
    auto* panel = root->AddComponent<MatrixPanel>();
    auto* view_ = root->AddComponent<MatrixPanelView>();
    view_->panel = panel;
    view_->content = content;
    view_->transition = transition;
    view_->empty = empty;
    // The panel hears of the close when the hide has finished, so whatever it does then cannot cut
    // the fade short.
    close->onClick.AddListener([transition, panel] { transition->Hide([panel] { panel->OnClickClose(); }); });
    return root;
}

SYButton* CreateMatrixOpenButton(Transform* parent, const UIPlacement& place) {
    SYButton* button = UIKit::CreateIconButton("MatrixOpenBtn", parent, place, "apps", 120, UIStyle::kCard, UIStyle::kAccent);
    // The kit button gives the look, and what a press does is left to this component.
    button->gameObject()->AddComponent<MatrixOpenBtn>();
    return button;
}

}  // namespace ServiceScreens
