/*
 * Puts the completed screen together in one pass and hands back its inactive panel component. It
 * prepares shared data first (sketch templates, language table, skeleton files), then creates a
 * world hierarchy and a separate UI hierarchy under the canvas. Every object the panel has to
 * drive later is stored in one of its public pointers, which tie the two hierarchies together. The
 * buttons are wired to the panel's click methods, and both roots are switched off at the end.
 */
#include "completion/completed_panel_builder.h"

#include "completion/completed_panel.h"
#include "completion/spine_ani_templates.h"
#include "completion/spine_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/l10n/localization.h"
#include "platform/l10n/localized_text.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_burst.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "platform/uikit/ui_style.h"

namespace {

// Interface terms of this screen (the language table's 13xx rows).
constexpr const char* kTermNext = "1301";

// Sorting orders under the finished picture (whose sprites use 0..5).
constexpr int kBackdropOrder = -20;
// Each layer needs a higher order than the one it lies on: backdrop -20, shadow -12, card -11,
// paper -10, then the picture from 0. Swapping two of them would hide the upper one.
constexpr int kShadowOrder = -12;
constexpr int kCardOrder = -11;
constexpr int kPaperOrder = -10;

// One square of 160 by 160 units centred on the origin. The two bottom corners take the deeper
// paper colour and the two top corners the lighter one, so blending between the vertices gives a
// vertical gradient without a texture.
std::shared_ptr<Sprite> Backdrop() {
    Mesh m;
    const Color32 low(UIStyle::kPaperDeep), high(UIStyle::kPaper);
    m.vertices = {{-80, -80}, {80, -80}, {80, 80}, {-80, 80}};
    m.colors = {low, low, high, high};
    m.indices = {0, 1, 2, 0, 2, 3};
    return Sprite::FromMesh(std::move(m), 100);
}

// Sets only the sorting order. The caller supplies the sprite, and within Build only the backdrop
// gets one; shadow, card and paper stay empty there.
SpriteRenderer* WorldSprite(const char* name, Transform* parent, int order) {
    auto* r = GameObject::Create(name, parent)->AddComponent<SpriteRenderer>();
    r->sortingOrder = order;
    return r;
}

}  // namespace

CompletedPanel* CompletedPanelBuilder::Build(Transform* canvas) {
    // Registration has to come before a sketch is requested by its template path. Repeating it on
    // another Build is harmless.
    SpineAniTemplates::Register();
    // The remarks and the button read the language table; it is read here when the game has
    // not read it yet.
    if (!Localization::Instance().loaded()) Localization::Instance().LoadDefault();
    // The skeleton files are read now, so the panel's first frame builds nothing.
    for (int id : {10106, 10701, 10702, 10703, 10704, 10705, 10706})
        SkeletonData::Load(SpineAniTemplates::SkeletonPath(id));

    // ---- world objects ------------------------------------------------------------------
    GameObject* world = GameObject::Create("CompletedWorld");
    auto* backdrop = WorldSprite("OffsetBg", world->transform(), kBackdropOrder);
    backdrop->sprite = Backdrop();
    // Shadow and card share this parent, so moving or tilting the frame carries both. The backdrop
    // and the paper hang from the world root instead and do not follow it.
    GameObject* frame = GameObject::Create("PhotoFrame", world->transform());
    WorldSprite("Shadow", frame->transform(), kShadowOrder);
    WorldSprite("Card", frame->transform(), kCardOrder);
    auto* paper = WorldSprite("SvgMask", world->transform(), kPaperOrder);
    auto* spines = GameObject::Create("SpineController", world->transform())->AddComponent<SpineController>();

    // ---- the panel ----------------------------------------------------------------------
    RectTransform* rootRect = UIBuilder::CreateElement("CompletedPanel", canvas, UIPlacement::Stretch());
    GameObject* root = rootRect->gameObject();
    auto* panel = root->AddComponent<CompletedPanel>();
    // The world root is no child of the panel's object, so the panel needs this pointer to show
    // and hide the world objects itself.
    panel->worldRoot = world;
    panel->offsetBg = backdrop->gameObject();
    panel->photoFrame = frame;
    panel->svgMask = paper->gameObject();
    panel->spineController = spines;
    Transform* p = rootRect->transform();

    Image* flash = UIBuilder::CreateImage("WhiteFlash", p, UIPlacement::Stretch(), UIStyle::kWhite);
    // The flash covers the whole canvas, so it must not take touches.
    flash->raycastTarget = false;
    panel->whiteFlash = flash->gameObject();

    // Photo mode: the character's head and the remark on a card at the top, the likes below.
    RoundedRect* caption =
        UIKit::CreateCard("PhotoCaption", p, {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -120}, {984, 288}});
    panel->photoCaption = caption->gameObject();
    Transform* c = caption->transform();
    // A corner radius of 104 is half of 208, which turns the rounded square into a circle.
    RoundedRect* disc = UIKit::CreateRounded("HeadDisc", c, {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {32, 0}, {208, 208}},
                                             UIStyle::kPaperDeep, 104);
    // The head is centred in the disc with a rim of (208 - 184) / 2 = 12 units around it.
    Image* head = UIBuilder::CreateImage("HeadImage", disc->transform(), UIPlacement::Centered({0, 0}, {184, 184}));
    head->preserveAspect = true;
    head->raycastTarget = false;
    panel->headImage = head;
    // The remark and the likes, beside the head (moved to the card's edge when there is none).
    RectTransform* text = UIBuilder::CreateElement("CaptionText", c, {{0, 0}, {1, 1}, {0, 0.5f}, {264, 0}, {-304, 0}});
    // The text area starts at 264, which is the disc's 32 + 208 plus a gap of 24, and is 984 - 304
    // = 680 wide, leaving 40 free on the right. The remark ends 28 + 150 = 178 below the top of
    // the 288 high card, so it stays clear of the like row, which reaches up to 96 from the
    // bottom.
    panel->descText = UIKit::CreateLabel("DescText", text->transform(), "", UIStyle::kBody,
                                         {{0, 1}, {1, 1}, {0.5f, 1}, {0, -28}, {0, 150}}, UIStyle::kInk, true,
                                         TextAnchor::MiddleLeft);
    UIKit::CreateIcon("Heart", text->transform(), {{0, 0}, {0, 0}, {0, 0}, {0, 32}, {60, 60}}, "heart",
                      UIStyle::kAccent);
    // Starts 16 units after the 60 wide heart and shares its centre line: 28 + 68 / 2 = 62 and 32
    // + 60 / 2 = 62. A change to either size needs a matching offset.
    panel->likeNum = UIKit::CreateLabel("LikeNum", text->transform(), "", UIStyle::kBody,
                                        {{0, 0}, {0, 0}, {0, 0}, {76, 28}, {320, 68}}, UIStyle::kAccent, true,
                                        TextAnchor::MiddleLeft);

    // Confetti from both sides of the photo, in the house colours.
    const struct {
        // The two angle ranges mirror each other around 90 (180 - 50 = 130, 180 - 100 = 80), so
        // the bursts lean in opposite ways.
        float x, angleMin, angleMax;
        Color a, b;
    } sides[] = {{-380, 50, 100, UIStyle::kAccent, UIStyle::Rgb(0xF4, 0xB9, 0x42)},
                 {380, 80, 130, UIStyle::Rgb(0x3F, 0x9C, 0xD6), UIStyle::Rgb(0x6C, 0xC0, 0x6A)}};
    for (const auto& side : sides) {
        RectTransform* at = UIBuilder::CreateElement("Confetti", p, UIPlacement::Centered({side.x, -120}, {10, 10}));
        auto* burst = at->gameObject()->AddComponent<ParticleBurst>();
        burst->sprite = UIKit::RoundedSprite({28, 16}, 5);
        burst->burstCount = 44;
        burst->lifetimeMin = 1.1f, burst->lifetimeMax = 1.7f;
        burst->speedMin = 900, burst->speedMax = 1600;
        burst->angleMin = side.angleMin, burst->angleMax = side.angleMax;
        burst->startSizeMin = 26, burst->startSizeMax = 42;
        burst->endSizeScale = 0.8f;
        burst->startColorA = side.a, burst->startColorB = side.b;
        // Gravity, speed and lifetime belong together. A piece thrown straight up at 1600 peaks
        // after about 1600 / 1500 = 1.07 seconds even without drag, just inside the shortest
        // lifetime of 1.1, so the pieces are seen to fall as well as rise.
        burst->gravity = {0, -1500};
        burst->drag = 0.9f;
        burst->rotationSpeedMin = -420, burst->rotationSpeedMax = 420;
        panel->confetti.push_back(burst);
    }

    // Animation mode: a strip of paper under the buttons, so they read over the sketch.
    RoundedRect* strip =
        UIKit::CreateRounded("BottomRoot", p, {{0, 0}, {1, 0}, {0.5f, 0}, {0, -48}, {0, 400}},
                             Color{UIStyle::kPaper.r, UIStyle::kPaper.g, UIStyle::kPaper.b, 0.82f}, 48);
    // The strip sits 48 units below the canvas edge, the same as its corner radius, so the lower
    // rounded corners are out of sight and 352 of its 400 units show.
    strip->raycastTarget = false;
    panel->bottomRoot = strip->gameObject();

    // The buttons: again and home as round icon buttons beside the main action, next.
    const float y = UIStyle::kSafeTopBottom + 104;
    // All three buttons are centred on y. The gap between neighbours is 352 - 168 / 2 - 440 / 2 =
    // 48, so widening the middle button means moving the outer two.
    panel->resetButton =
        UIKit::CreateIconButton("ResetButton", p, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {-352, y}, {168, 168}}, "undo",
                                144, UIStyle::kCard, UIStyle::kInk);
    panel->nextButton = UIKit::CreateButton("NextButton", p, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, y}, {440, 160}},
                                            Localization::Instance().Get(kTermNext), ButtonKind::Primary);
    if (Text* label = panel->nextButton->gameObject()->GetComponentInChildren<Text>())
        LocalizedText::Attach(label, kTermNext);
    panel->homeButton =
        UIKit::CreateIconButton("HomeButton", p, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {352, y}, {168, 168}}, "home",
                                144, UIStyle::kCard, UIStyle::kInk);
    // The listeners capture the raw panel pointer. The buttons live under the panel's own object,
    // so they belong to the same hierarchy as the component they call.
    panel->resetButton->onClick.AddListener([panel] { panel->OnClickResetButton(); });
    panel->homeButton->onClick.AddListener([panel] { panel->OnClickHomeButton(); });
    // The returned task is deliberately dropped: the click handler does not wait for the next
    // level to load.
    panel->nextButton->onClick.AddListener([panel] { (void)panel->OnClickNextButton(); });

    // Two calls are needed because the world objects are outside the panel's hierarchy.
    world->SetActive(false);
    root->SetActive(false);
    return panel;
}
