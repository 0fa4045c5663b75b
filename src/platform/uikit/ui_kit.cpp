/*
 * Builds the house-style widgets as small object trees: UIBuilder places the elements, the builder
 * adds and styles graphics and controls, and the caller gets back the component it will go on to
 * use. Larger builders stack on smaller ones: a modal is made of a card, a label and an icon
 * button, which rest on rounded rectangles and icons. Labels, icons and other decoration give up
 * raycasts so that presses reach the root holding the button or toggle. Fonts and icon sprites
 * load on first use and stay in function statics.
 */
#include "platform/uikit/ui_kit.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/render/sprite.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/uikit/fit_in_safe_area.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/vector/svg_document_renderer.h"
#include "platform/vector/svg_parser.h"
#include "platform/vector/vector_sprite_builder.h"
#include "platform/vector/vector_tessellator.h"

namespace {

// Returns the first path that is a regular file, or an empty string. The error_code overload makes
// a path that cannot be examined count as absent instead of throwing.
std::string FirstExisting(std::initializer_list<std::string> candidates) {
    std::error_code ec;
    for (const auto& c : candidates)
        if (std::filesystem::is_regular_file(c, ec)) return c;
    return {};
}

std::shared_ptr<Font> MakeFont(const char* latinFile) {
    const std::string q = "/usr/share/fonts/truetype/quicksand/";
    const std::string c = "/usr/share/fonts/truetype/comfortaa/";
    // Without Quicksand both weights resolve to the same Comfortaa-Bold file, so body and bold
    // text then look alike.
    std::string latin = FirstExisting({q + latinFile, c + "Comfortaa-Bold.ttf"});
    std::string cjk = FirstExisting({"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                                     "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                     "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"});
    // The Latin face decides: without it the default font is used even if a CJK file was found. A
    // missing CJK face only shortens the list and logs nothing.
    if (latin.empty()) {
        Debug::LogWarning("UIKit: the rounded UI font is not installed (fonts-quicksand); using the default font");
        return Font::Default();
    }
    std::vector<std::string> files{latin};
    if (!cjk.empty()) files.push_back(cjk);
    return Font::FromFiles(files);
}

}  // namespace

std::shared_ptr<Font> UIKit::BodyFont() {
    // The search runs once, on the first call; a font installed later is not noticed until the
    // process restarts.
    static std::shared_ptr<Font> font = MakeFont("Quicksand-Medium.ttf");
    return font;
}

std::shared_ptr<Font> UIKit::BoldFont() {
    static std::shared_ptr<Font> font = MakeFont("Quicksand-Bold.ttf");
    return font;
}

Text* UIKit::CreateLabel(const std::string& name, Transform* parent, const std::string& text, float size,
                         const UIPlacement& place, Color color, bool bold, TextAnchor alignment) {
    Text* t = UIBuilder::CreateText(name, parent, text, size, place);
    t->font = bold ? BoldFont() : BodyFont();
    t->color = color;
    t->alignment = alignment;
    t->raycastTarget = false;
    t->verticalOverflow = Text::VerticalWrap::Overflow;
    t->bestFit = true;
    t->bestFitMaxSize = size;
    // The shrink limit is 70% of the size, but not under kMinText, and the outer min keeps it from
    // exceeding the maximum. Size 72 may shrink to 50.4; size 44 stops at 32 (not 30.8); size 24
    // stays at 24.
    t->bestFitMinSize = std::min(size, std::max(UIStyle::kMinText, size * 0.7f));
    return t;
}

RoundedRect* UIKit::CreateRounded(const std::string& name, Transform* parent, const UIPlacement& place, Color color,
                                  float radius) {
    RectTransform* rt = UIBuilder::CreateElement(name, parent, place);
    auto* r = rt->gameObject()->AddComponent<RoundedRect>();
    r->color = color;
    r->radius = radius;
    return r;
}

RoundedRect* UIKit::CreateCard(const std::string& name, Transform* parent, const UIPlacement& place, Color color) {
    RoundedRect* card = CreateRounded(name, parent, place, color, 40);
    card->shadow = 12;
    return card;
}

SYButton* UIKit::CreateButton(const std::string& name, Transform* parent, const UIPlacement& place,
                              const std::string& label, ButtonKind kind) {
    Color face = kind == ButtonKind::Primary   ? UIStyle::kAccent
                 : kind == ButtonKind::Success ? UIStyle::kSuccess
                                               : UIStyle::kSecondary;
    // Only the quiet button takes dark ink; the accent and success faces both carry white text.
    Color ink = kind == ButtonKind::Secondary ? UIStyle::kInk : UIStyle::kWhite;
    RoundedRect* bg = CreateRounded(name, parent, place, face);
    bg->edge = UIStyle::kButtonEdge;
    bg->edgeShade = 0.75f;
    auto* button = bg->gameObject()->AddComponent<SYButton>();
    button->targetGraphic = bg;
    button->colors.pressedColor = {0.9f, 0.9f, 0.9f, 1};
    // An empty label creates no Text child at all, so callers cannot count on finding one.
    if (!label.empty()) {
        UIPlacement inner = UIPlacement::Stretch();
        inner.sizeDelta = {-2 * UIStyle::kSpace4, -UIStyle::kSpace2};
        // Raises the label by half the edge height (3 of 6 units), centring it on the face above
        // the darker bottom strip.
        inner.anchoredPosition = {0, UIStyle::kButtonEdge * 0.5f};
        CreateLabel("Text", bg->transform(), label, UIStyle::kBody, inner, ink, true);
    }
    return button;
}

SYButton* UIKit::CreateIconButton(const std::string& name, Transform* parent, const UIPlacement& place,
                                  const std::string& icon, float disc, Color discColor, Color iconColor) {
    // The root is the (invisible) hit area; the disc and the icon sit in its middle.
    Image* hit = UIBuilder::CreateImage(name, parent, place, Color::clear());
    // Caps the disc by both sides of the placement: 120 in a 132 x 132 area stays 120, in 100 x
    // 132 it becomes 100. This needs a fixed-size placement, since with stretched anchors
    // sizeDelta is an offset from the parent's size.
    float d = std::min({disc, place.sizeDelta.x, place.sizeDelta.y});
    RoundedRect* face = CreateRounded("Disc", hit->transform(), UIPlacement::Centered({0, 0}, {d, d}), discColor, d * 0.5f);
    face->edge = UIStyle::kButtonEdge;
    face->edgeShade = 0.82f;
    face->raycastTarget = false;
    CreateIcon("Icon", face->transform(), UIPlacement::Centered({0, UIStyle::kButtonEdge * 0.5f}, {d * 0.5f, d * 0.5f}),
               icon, iconColor);
    auto* button = hit->gameObject()->AddComponent<SYButton>();
    // The press tint goes to the disc, because the root image is fully transparent and would show
    // no change.
    button->targetGraphic = face;
    button->colors.pressedColor = {0.9f, 0.9f, 0.9f, 1};
    return button;
}

Image* UIKit::CreateIcon(const std::string& name, Transform* parent, const UIPlacement& place, const std::string& icon,
                         Color color) {
    Image* img = UIBuilder::CreateImage(name, parent, place, color);
    img->sprite = Icon(icon);
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

SYToggle* UIKit::CreateSwitch(const std::string& name, Transform* parent, const UIPlacement& place, bool isOn) {
    Image* hit = UIBuilder::CreateImage(name, parent, place, Color::clear());
    auto* toggle = hit->gameObject()->AddComponent<SYToggle>();
    // Track and knob have fixed sizes centred in the placement, so a larger placement widens the
    // touch area without scaling the picture. Each radius is half the height, giving a pill and a
    // circle.
    RoundedRect* track = CreateRounded("Track", hit->transform(), UIPlacement::Centered({0, 0}, {150, 84}), UIStyle::kTrack, 42);
    track->raycastTarget = false;
    RoundedRect* knob = CreateRounded("Knob", track->transform(), UIPlacement::Centered({0, 0}, {68, 68}), UIStyle::kWhite, 34);
    knob->shadow = 3;
    knob->raycastTarget = false;
    toggle->track = track;
    toggle->knob = knob;
    toggle->targetGraphic = track;
    toggle->transition = Selectable::Transition::None;
    // Sets the starting state without notifying listeners, after track and knob are assigned, so
    // that ShowState has both parts to work on.
    toggle->SetIsOnWithoutNotify(isOn);
    toggle->ShowState(false);
    return toggle;
}

Image* UIKit::CreateProgressBar(const std::string& name, Transform* parent, const UIPlacement& place, Color fill,
                                Color track) {
    // The height is read from sizeDelta, so the bar needs a fixed-size placement; a stretched one
    // would give a wrong radius and fill shape.
    float h = place.sizeDelta.y;
    RoundedRect* bg = CreateRounded(name, parent, place, track, h * 0.5f);
    bg->raycastTarget = false;
    Image* bar = UIBuilder::CreateImage("Fill", bg->transform(), UIPlacement::Stretch(), fill);
    // The sprite is built at the bar's own size so its ends match the track: a 400 x 40 bar gets
    // radius 20. It is made once, so resizing the bar later does not rebuild it.
    bar->sprite = RoundedSprite(place.sizeDelta, h * 0.5f);
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    bar->raycastTarget = false;
    return bar;
}

ModalParts UIKit::CreateModal(const std::string& name, Transform* parent, Vector2 cardSize, const std::string& title,
                              bool closable) {
    ModalParts parts;
    // The scrim does not clear raycastTarget as decorative images do, because it has to swallow
    // touches meant for the screen below.
    Image* scrim = UIBuilder::CreateImage(name, parent, UIPlacement::Stretch(), UIStyle::kScrim);
    parts.root = scrim->rectTransform();
    // The card shrinks to stay inside the safe area of short canvases (tablets).
    RectTransform* fit = UIBuilder::CreateElement("Fit", scrim->transform(), UIPlacement::Stretch());
    RoundedRect* card = CreateCard("Card", fit->transform(), UIPlacement::Centered({0, 0}, cardSize));
    fit->gameObject()->AddComponent<FitInSafeArea>()->target = card->rectTransform();
    parts.card = card->rectTransform();
    // Top of the title row, measured up from the card's centre. A card 1000 high gives 500 - 48 =
    // 452; the 96-high title is then centred at 404 and spans 356 to 452.
    float titleTop = cardSize.y * 0.5f - UIStyle::kSpace6;
    parts.title = CreateLabel("Title", card->transform(), title, UIStyle::kHeading,
                              UIPlacement::Centered({0, titleTop - 48}, {cardSize.x - 2 * 160, 96}), UIStyle::kInk, true);
    // The 160 units kept free on each side of the title make room for this button. On a card 900
    // wide the title ends at x = 290 and the button, centred at 360, starts at 294. Without
    // `closable`, parts.close stays null; no click listener is attached here.
    if (closable) {
        parts.close = CreateIconButton("CloseButton", card->transform(),
                                       UIPlacement::Centered({cardSize.x * 0.5f - 90, titleTop - 48}, {132, 132}), "close",
                                       96, UIStyle::kSecondary, UIStyle::kInk);
    }
    parts.transition = scrim->gameObject()->AddComponent<PanelTransition>();
    // The component sits on the scrim but its content is the card, so the two can be treated
    // separately.
    parts.transition->content = card->transform();
    return parts;
}

// Looks in the cache first, then reads, parses and tessellates the SVG into a mesh sprite. Callers
// share one sprite per name, so changing it affects every image using that icon.
std::shared_ptr<Sprite> UIKit::Icon(const std::string& icon) {
    static std::map<std::string, std::shared_ptr<Sprite>> cache;
    if (auto it = cache.find(icon); it != cache.end()) return it->second;
    std::string path = "Sprites/ui/" + icon + ".svg";
    std::shared_ptr<Sprite> sprite;
    if (auto text = Resources::ReadDataFile(path)) {
        try {
            VectorScene scene = SvgParser::ImportSVG(*text);
            auto geometry = VectorTessellator::TessellateScene(scene, SvgDocumentRenderer::HighQuality(), &scene.nodeOpacity);
            sprite = VectorSpriteBuilder::BuildSprite(geometry, 100, VectorAlignment::SVGOrigin, {0, 0}, 64, true);
        } catch (const std::exception& e) {
            Debug::LogError("UIKit: icon " + path + " cannot be read: " + e.what());
        }
    } else {
        Debug::LogError("UIKit: icon not found: " + path);
    }
    // Failures are cached too: a missing or broken icon logs its error once, then returns null
    // without another read.
    cache[icon] = sprite;
    return sprite;
}

std::shared_ptr<Sprite> UIKit::RoundedSprite(Vector2 size, float radius) {
    // The rectangle starts at minus half the size, which centres the mesh on the origin: 400 x 40
    // runs from (-200, -20) to (200, 20). Unlike Icon, each call builds a new sprite.
    Mesh m = RoundedRect::Build({-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}, radius, 0, 1, 0, 0);
    return Sprite::FromMesh(std::move(m), 100);
}
