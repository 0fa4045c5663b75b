/*
 * Builds the playing screen in code: the touch surface, top rows, speech bubble, guides, colour
 * buttons, finishing effects and debug panel. BuildGamingPanel() creates each control, wires its
 * click to the GamingPanel or its helper component, and stores the objects the panel later
 * switches or fills in the panel's fields. Creation order is drawing order, so the touch surface
 * comes first and the debug panel last. It also sets shared state outside the panel: the two
 * bubble templates, the sprite loader and the bands the camera keeps free. The panel is returned
 * inactive, and the caller has to switch it on.
 */
#include "screens/gaming_panel_layout.h"

#include <string>

#include "drawing/camera_control.h"
#include "game/gaming_panel.h"
#include "game/text_effect.h"
#include "game/touch_control.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/tween/tween.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/particle_burst.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "screens/debug_panel.h"
#include "screens/picture_sprites.h"
#include "screens/screen_text.h"
#include "screens/skip_button.h"

namespace {

// The three upper positions count down from the top edge and are therefore negative; kColorRowY
// counts up from the bottom edge. 66 is half of a 132 button, and 100 half of the 200 colour row,
// whose lower edge thus lies 16 above the safe margin.
constexpr float kRowY = -UIStyle::kSafeTopBottom - 66;          // centre of the first top row
constexpr float kRow2Y = kRowY - 132 - UIStyle::kSpace3;          // the second
constexpr float kBubbleY = kRow2Y - 66 - UIStyle::kSpace3;        // top edge of the bubble
constexpr float kColorRowY = UIStyle::kSafeTopBottom + 16 + 100;  // centre of the first colour line

// Places an element by its centre, relative to a point on the top edge. anchorX picks that point:
// with 0 a positive x moves in from the left edge, with 1 a negative x moves in from the right, so
// corner buttons keep their margin at any canvas width.
UIPlacement Top(float x, float y, Vector2 size, float anchorX = 0.5f) {
    return {{anchorX, 1}, {anchorX, 1}, {0.5f, 0.5f}, {x, y}, size};
}
// The counterpart for the bottom edge, always from its middle: positive y goes up.
UIPlacement Bottom(float x, float y, Vector2 size) { return {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {x, y}, size}; }

// Only makes the emitter at its parent's centre; whatever the caller does not set keeps
// ParticleBurst's defaults.
ParticleBurst* Burst(const std::string& name, Transform* parent) {
    RectTransform* rt = UIBuilder::CreateElement(name, parent, UIPlacement::Centered({0, 0}, {10, 10}));
    return rt->gameObject()->AddComponent<ParticleBurst>();
}

}  // namespace

// Template for a piece of text in the speech bubble. Only the height is fixed here, at the same
// 120 as a picture piece, so mixed pieces line up in one row. It is left inactive, so whoever
// makes a copy has to switch it on.
GameObject* BuildBubbleText(Transform* parent) {
    RectTransform* rt = UIBuilder::CreateElement("BubbleText", parent, UIPlacement::Centered({0, 0}, {300, 120}));
    auto* element = rt->gameObject()->AddComponent<LayoutElement>();
    element->preferredHeightValue = 120;
    Text* t = UIKit::CreateLabel("Text", rt->transform(), "", 40, UIPlacement::Stretch(), UIStyle::kInk, true,
                                 TextAnchor::MiddleLeft);
    t->bestFitMinSize = UIStyle::kMinText;
    rt->gameObject()->SetActive(false);
    return rt->gameObject();
}

// Template for a picture in the speech bubble. A radius of 60 on a side of 120 makes the frame a
// circle, and the 96 picture leaves 12 on each side.
GameObject* BuildBubbleImage(Transform* parent) {
    RectTransform* rt = UIBuilder::CreateElement("BubbleImage", parent, UIPlacement::Centered({0, 0}, {120, 120}));
    auto* element = rt->gameObject()->AddComponent<LayoutElement>();
    element->preferredWidthValue = 120;
    element->preferredHeightValue = 120;
    // The minimum equals the preferred width, so a long text beside it cannot squeeze the circle.
    element->minWidthValue = 120;
    RoundedRect* frame = UIKit::CreateRounded("Frame", rt->transform(), UIPlacement::Stretch(), UIStyle::kPaper, 60);
    frame->raycastTarget = false;
    Image* img = UIBuilder::CreateImage("Picture", frame->transform(), UIPlacement::Centered({0, 0}, {96, 96}));
    img->preserveAspect = true;
    img->raycastTarget = false;
    rt->gameObject()->SetActive(false);
    return rt->gameObject();
}

// `debugRun` decides only whether the debug button shows; the debug panel is built in either case.
GamingPanel* BuildGamingPanel(Transform* canvas, bool debugRun) {
    // The templates and the loader are static, so they are put in place before the panel that
    // draws on them exists.
    Resources::RegisterTemplate("Prefabs/BubbleText", BuildBubbleText);
    Resources::RegisterTemplate("Prefabs/BubbleImage", BuildBubbleImage);
    GamingPanel::loadSprite = PictureSprites::Load;
    // The picture stays in the band the panel leaves free.
    CameraControl::reservedTop = GamingPanelLayout::kReservedTop;
    CameraControl::reservedBottom = GamingPanelLayout::kReservedBottom;

    RectTransform* panelRect = UIBuilder::CreateElement("GamingPanel", canvas, UIPlacement::Stretch());
    GameObject* panelObject = panelRect->gameObject();
    // Switched off before the component is added and never switched on here, so no half-wired
    // panel is ever active.
    panelObject->SetActive(false);
    auto* panel = panelObject->AddComponent<GamingPanel>();
    Transform* p = panelRect->transform();

    // The touch surface fills the screen under every other control of the panel.
    Image* surface = UIBuilder::CreateImage("TouchControl", p, UIPlacement::Stretch(), Color::clear());
    panel->touchControl = surface->gameObject()->AddComponent<TouchControl>();

    // Top rows.
    SYButton* home = UIKit::CreateIconButton("HomeButton", p, Top(UIStyle::kSafeSide + 66, kRowY, {132, 132}, 0), "home", 116);
    home->onClick.AddListener([panel] { panel->OnClickHomeButton(); });
    SYButton* undo = UIKit::CreateIconButton("RevokeButton", p, Top(-UIStyle::kSafeSide - 66, kRowY, {132, 132}, 1), "undo", 116);
    undo->onClick.AddListener([panel] { panel->OnClickRevokeButton(); });
    panel->levelTitle = UIKit::CreateLabel("LevelTitle", p, "", UIStyle::kHeading, Top(0, kRowY, {600, 110}), UIStyle::kInk, true);

    SYButton* debug = UIKit::CreateIconButton("DebugButton", p, Top(UIStyle::kSafeSide + 66, kRow2Y, {132, 132}, 0), "debug", 100,
                                              UIStyle::kSecondary);
    debug->onClick.AddListener([panel] { panel->OnClickDebugButton(); });
    debug->gameObject()->SetActive(debugRun);

    // Skip: a pill with its icon and word; the two badges mark a free or a paid skip.
    SYButton* skip = UIKit::CreateButton("SkipButton", p, {{1, 1}, {1, 1}, {1, 0.5f}, {-UIStyle::kSafeSide, kRow2Y}, {264, 132}}, "",
                                         ButtonKind::Secondary);
    UIKit::CreateIcon("Icon", skip->transform(), UIPlacement::Centered({-76, 3}, {52, 52}), "skip", UIStyle::kInk);
    ScreenText::Label("Text", skip->transform(), ScreenText::kSkip, UIStyle::kBody, UIPlacement::Centered({30, 3}, {150, 100}),
                      UIStyle::kInk, true);
    auto* skipper = skip->gameObject()->AddComponent<SkipButton>();
    // Both badges sit on the same spot, and the free one, made later, would cover this one if both
    // showed. The circle reaches to 148 x 84 from the centre of a 264 x 132 button, so it sticks
    // out 16 to the right and 18 above.
    RoundedRect* ad = UIKit::CreateRounded("AdItem", skip->transform(), UIPlacement::Centered({120, 56}, {56, 56}), UIStyle::kAccent, 28);
    UIKit::CreateIcon("Icon", ad->transform(), UIPlacement::Centered({2, 0}, {28, 28}), "play", UIStyle::kWhite);
    RoundedRect* free = UIKit::CreateRounded("FreeItem", skip->transform(), UIPlacement::Centered({120, 56}, {56, 56}), UIStyle::kSuccess, 28);
    UIKit::CreateIcon("Icon", free->transform(), UIPlacement::Centered({0, 0}, {30, 30}), "check", UIStyle::kWhite);
    ad->raycastTarget = free->raycastTarget = false;
    // SkipButton gets both objects, since the choice between them is not made here.
    skipper->adItem = ad->gameObject();
    skipper->freeItem = free->gameObject();
    skip->onClick.AddListener([skipper] { skipper->OnClickSkipButton(); });

    // The speech bubble: a card that hugs its pieces, centred under the top rows.
    RoundedRect* bubble = UIKit::CreateCard("BubbleRoot", p, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, kBubbleY}, {600, 160}});
    bubble->raycastTarget = false;
    auto* row = bubble->gameObject()->AddComponent<HorizontalLayoutGroup>();
    row->padding = {20, 32, 20, 20};
    row->spacing = UIStyle::kSpace2;
    row->childAlignment = TextAnchor::MiddleLeft;
    // Makes the row size its pieces from their LayoutElement values instead of their own
    // rectangles.
    row->childControlWidth = true;
    row->childControlHeight = true;
    auto* fit = bubble->gameObject()->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    panel->bubbleRoot = bubble->gameObject();
    // The widest text that still fits next to two pictures: the canvas width less the side
    // margins, the row's padding (20 + 32 = 52), two circles with a gap each, and another 40 kept
    // back. Change it together with the padding or the circle size.
    panel->bubbleTextWidth = 1080 - 2 * UIStyle::kSafeSide - 52 - 2 * (120 + UIStyle::kSpace2) - 40;

    // Guides.
    panel->tapToStart = ScreenText::Label("TapToStart", p, ScreenText::kTapGuide, UIStyle::kBody, Bottom(0, kColorRowY, {900, 100}),
                                          UIStyle::kInkSoft, true)
                            ->gameObject();
    panel->slideToStart = ScreenText::Label("SlideToStart", p, ScreenText::kSlideGuide, UIStyle::kBody,
                                            Bottom(0, kColorRowY + 150, {900, 100}), UIStyle::kInkSoft, true)
                              ->gameObject();
    panel->slideToStart->SetActive(false);

    // The colour row: three buttons on the first line (x = -306, 0, 306), two more above for
    // longer configured lists.
    RectTransform* colors = UIBuilder::CreateElement("SelectColorRoot", p, Bottom(0, kColorRowY, {1000, 200}));
    panel->selectColorRoot = colors->gameObject();
    // The upper pair stands halfway between the lower three (153 is half of 306). 230 between the
    // lines leaves 30 between items 200 high. The position in this array is the index the button
    // reports.
    const Vector2 slots[] = {{-306, 0}, {0, 0}, {306, 0}, {-153, 230}, {153, 230}};
    for (int i = 0; i < 5; ++i) {
        RectTransform* item = UIBuilder::CreateElement("Color" + std::to_string(i), colors->transform(),
                                                       UIPlacement::Centered(slots[i], {200, 200}));
        // A white disc of 184 behind a face of 156 shows as a ring 14 wide; each radius is half
        // its side.
        RoundedRect* ring = UIKit::CreateRounded("Ring", item->transform(), UIPlacement::Centered({0, 0}, {184, 184}), UIStyle::kWhite, 92);
        ring->shadow = 6;
        ring->raycastTarget = false;
        RoundedRect* face = UIKit::CreateRounded("Button", item->transform(), UIPlacement::Centered({0, 0}, {156, 156}), UIStyle::kAccent, 78);
        auto* button = face->gameObject()->AddComponent<SYButton>();
        button->targetGraphic = face;
        // Pressing scales the whole item, so ring and star move along with the face.
        button->scaleTarget = item->transform();
        // `i` is copied, so each button passes its own slot number.
        button->onClick.AddListener([panel, i] { panel->OnClickColorButton(i); });
        RoundedRect* tip = UIKit::CreateRounded("Tip", item->transform(), UIPlacement::Centered({64, 64}, {56, 56}), UIStyle::kWhite, 28);
        tip->raycastTarget = false;
        UIKit::CreateIcon("Star", tip->transform(), UIPlacement::Centered({0, 0}, {38, 38}), "star", {0.96f, 0.7f, 0.12f, 1});
        tip->gameObject()->SetActive(false);
    }
    // Hiding the root hides all five items at once; the star tips were switched off one by one and
    // stay so when the root comes back.
    panel->selectColorRoot->SetActive(false);
    // The hand that points at the right colour on the very first level, bobbing over it.
    // It lives in a frame placed like the row (the row's children are its buttons only), so
    // the row's x positions are the guide's.
    RectTransform* guideFrame = UIBuilder::CreateElement("SelectColorGuideFrame", p, Bottom(0, kColorRowY, {1000, 200}));
    // Its lower end is 150 - 70 = 80 above the row's centre, just clear of a colour face that
    // reaches up to 78.
    RectTransform* guide = UIBuilder::CreateElement("SelectColorGuide", guideFrame->transform(), UIPlacement::Centered({0, 150}, {110, 140}));
    Image* hand = UIKit::CreateIcon("Hand", guide->transform(), UIPlacement::Stretch(), "pointer", UIStyle::kWhite);
    hand->transform()->SetLocalEulerAngles({0, 0, 180});
    // The tween moves the hand inside the guide and not the guide itself, so the guide can be set
    // to a button's x without disturbing the bobbing. It runs forever, 0.45 s each way, and on
    // unscaled time, so slowing or pausing the game's time does not stop it.
    Tweens::DOLocalMoveY(hand->transform(), 24, 0.45f).SetLoops(-1, LoopType::Yoyo).SetEase(Ease::InOutQuad).SetUnscaled();
    panel->selectColorGuideRoot = guide->gameObject();
    guide->gameObject()->SetActive(false);

    SYButton* next = ScreenText::Button("NextFillButton", p, Bottom(0, kColorRowY, {420, 144}), ScreenText::kDone, ButtonKind::Success);
    next->onClick.AddListener([panel] { panel->OnClickNextFillButton(); });
    panel->nextFillButton = next->gameObject();
    panel->nextFillButton->SetActive(false);

    // The stroke-finished bursts, following the stroke's end point.
    GameObject* effectObject = UIBuilder::CreateElement("TextEffect", p, UIPlacement::Centered({0, 0}, {600, 160}))->gameObject();
    auto* effect = effectObject->AddComponent<TextEffect>();
    Transform* e = effectObject->transform();
    ParticleBurst* circle = Burst("Circle", e);
    // Nearly equal speeds and short lives keep the particles together as one widening ring. Both
    // colours are the same, so there is no variation between particles.
    circle->burstCount = 18;
    circle->emitRadius = 30;
    circle->speedMin = 260;
    circle->speedMax = 320;
    circle->lifetimeMin = 0.35f;
    circle->lifetimeMax = 0.45f;
    circle->startSizeMin = 14;
    circle->startSizeMax = 18;
    circle->drag = 3;
    circle->startColorA = circle->startColorB = {1, 0.85f, 0.4f, 1};
    effect->circle = circle;
    ParticleBurst* shape = Burst("Shape", e);
    shape->sprite = UIKit::Icon("star");
    shape->burstCount = 10;
    shape->speedMin = 300;
    shape->speedMax = 620;
    shape->startSizeMin = 34;
    shape->startSizeMax = 56;
    // Pulls the stars back down: drag aside, one shot straight up at 620 stops rising after 620 /
    // 900, about 0.69 s.
    shape->gravity = {0, -900};
    shape->rotationSpeedMin = -240;
    shape->rotationSpeedMax = 240;
    shape->startColorA = {0.96f, 0.7f, 0.12f, 1};
    shape->startColorB = {0.85f, 0.28f, 0.17f, 1};
    effect->shape = shape;
    ParticleBurst* glitter = Burst("TextBurst", e);
    glitter->burstCount = 24;
    glitter->emitRadius = 120;
    // Limits the glitter to 30 degrees either side of 90, spread over a wider start radius than
    // the ring's.
    glitter->angleMin = 60;
    glitter->angleMax = 120;
    glitter->speedMin = 60;
    glitter->speedMax = 160;
    glitter->startSizeMin = 8;
    glitter->startSizeMax = 16;
    glitter->startColorA = {1, 1, 1, 1};
    glitter->startColorB = {1, 0.85f, 0.4f, 1};
    effect->textEffect = glitter;
    // The alpha of 0 keeps the word invisible although its object is active; it shows only once
    // its colour is raised through effect->label.
    Text* word = ScreenText::Label("Perfect", e, 1037, UIStyle::kTitle, UIPlacement::Centered({0, 120}, {600, 120}),
                                   {0.85f, 0.28f, 0.17f, 0}, true);
    effect->label = word;
    panel->textEffect = effect;

    // Built last, so it lies over every other control of the panel.
    panel->debugPanel = BuildDebugPanel(p);
    return panel;
}
