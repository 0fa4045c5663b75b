/*
 * Drives the on-screen controls of a level: its title, the speech bubble, the guides, the colour
 * buttons and the next-fill button. The bubble is chosen once, remembered, and built from pooled
 * pieces, so a change of language can rebuild the same one. The game states open the colour choice
 * and the painting controls; button presses go back to the state that opened them, through the
 * pointers kept here. Most widgets may be missing, and the helpers then do nothing.
 */
#include "game/gaming_panel.h"

#include <cmath>

#include <algorithm>

#include "data/bubble_manager.h"
#include "data/global_excel_data.h"
#include "data/level_manager.h"
#include "drawing/pool_manager.h"
#include "platform/core/random.h"
#include "drawing/colour_aid.h"
#include "drawing/drawing_zone.h"
#include "drawing/region_symbol.h"
#include "game/game_control.h"
#include "game/game_state_drawing_fill.h"
#include "game/game_states.h"
#include "game/text_effect.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/l10n/localization.h"
#include "platform/l10n/localized_text.h"
#include "platform/render/sprite.h"
#include "platform/ui/layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/i_buried_point.h"
#include "shell/game_config.h"
#include "shell/ui_manager.h"

namespace {
// Compares squared distance over all four channels, so colours within 0.00001 count as equal. That
// absorbs rounding but keeps neighbouring shades apart: one step of 1/255 in a single channel
// gives about 0.000015, far above the limit.
bool SameColor(Color a, Color b) {
    float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}
void SetShown(GameObject* g, bool shown) {
    if (g) g->SetActive(shown);
}
// The face of a candidate button: whatever graphic draws it (a rounded rectangle today).
Graphic* ButtonFace(GameObject* root, int i) {
    if (!root || i >= root->transform()->childCount()) return nullptr;
    Transform* button = root->transform()->GetChild(i)->Find("Button");
    return button ? button->gameObject()->GetComponent<Graphic>() : nullptr;
}
// The aid's symbol on a candidate button (made on first use, over the button's face).
Image* ButtonSymbol(GameObject* root, int i, bool make) {
    if (!root || i >= root->transform()->childCount()) return nullptr;
    Transform* face = root->transform()->GetChild(i)->Find("Button");
    if (!face) return nullptr;
    if (Transform* t = face->Find("Symbol")) return t->gameObject()->GetComponent<Image>();
    // With the aid off, a button that never had a symbol is not given one just to be hidden.
    if (!make) return nullptr;
    Image* img = UIBuilder::CreateImage("Symbol", face, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {76, 76}});
    // The symbol lies over the button's face and must not catch the presses meant for it.
    img->raycastTarget = false;
    img->preserveAspect = true;
    return img;
}
GameObject* ButtonTip(GameObject* root, int i) {
    if (!root || i >= root->transform()->childCount()) return nullptr;
    Transform* tip = root->transform()->GetChild(i)->Find("Tip");
    return tip ? tip->gameObject() : nullptr;
}
}  // namespace

void GamingPanel::SetTitle(int term, int value) {
    if (!levelTitle) return;
    // The title follows a change of language while the level is played.
    auto* localized = levelTitle->gameObject()->GetComponent<LocalizedText>();
    if (!localized) localized = levelTitle->gameObject()->AddComponent<LocalizedText>();
    // The term is passed as a key with the number as its argument, not as finished text, so the
    // component can form the title again in another language.
    localized->SetTerm(std::to_string(term), {std::to_string(value)});
}

void GamingPanel::SetLevelTitle(int level) {
    SetTitle(kLevelTitleTerm, level);
    SetBubble();
}

void GamingPanel::SetSvgTitle(int svg_id) {
    SetTitle(kSvgTitleTerm, svg_id);
    SetBubble();
}

std::vector<std::string> GamingPanel::GetBubbleDescList(int bubbleId) {
    return SplitBubbleText(Localization::Instance().Get(bubbleId));
}

// Cuts the text at each marker and keeps the markers as pieces of their own: "Draw {0} now" gives
// "Draw ", "{0}" and " now". Empty pieces are left out, so "{0}{0}" gives two markers and an empty
// text gives no pieces.
std::vector<std::string> GamingPanel::SplitBubbleText(const std::string& text) {
    static const std::string kMarker = "{0}";
    std::vector<std::string> pieces;
    size_t start = 0;
    while (true) {
        size_t at = text.find(kMarker, start);
        if (at == std::string::npos) break;
        if (at > start) pieces.push_back(text.substr(start, at - start));
        pieces.push_back(kMarker);
        start = at + kMarker.size();
    }
    if (start < text.size()) pieces.push_back(text.substr(start));
    return pieces;
}

void GamingPanel::ResetBubble() {
    PoolManager* pools = PoolManager::GetInstance();
    // Both pools are required up front, so the bubble is not left half taken down.
    if (!bubbleRoot || !pools || !pools->HasPool(PoolItemType::气泡图片) || !pools->HasPool(PoolItemType::气泡文字)) return;
    Transform* root = bubbleRoot->transform();
    // Takes the first child each time, because the children move up as pieces leave. RestoreItem
    // has to take the piece out of the root, or the loop would not end.
    while (root->childCount() > 0) {
        GameObject* piece = root->GetChild(0)->gameObject();
        // A piece with an image anywhere in it is a picture piece; the others are texts.
        pools->RestoreItem(piece->GetComponentInChildren<Image>(true) ? PoolItemType::气泡图片 : PoolItemType::气泡文字, piece);
    }
}

// The character of the level and its bubble come from the picture's row, or for a picture without
// one from a random bubble of the pool and the character of a random row; the completion screen
// shows the character again. The bubble is the head, then the text pieces and thumbnails in order.
void GamingPanel::SetBubble() {
    int id = GameConfig::Instance()->svgFileId;
    const auto& table = GlobalExcelData::svgConfig;
    std::string people;
    int bubble = 0;
    if (const auto* row = table.GetSvgConfigExcelItem(id)) {
        people = row->people.value_or("");
        bubble = row->bubbles;
    } else {
        // Picked here and not in ShowBubble, so the random choice is made once per title and not
        // again on each rebuild.
        bubble = BubbleManager::Instance()->GetRandomBubble();
        if (!table.items.empty())
            people = table.items[size_t(Random::Range(0, int(table.items.size())))].people.value_or("");
    }
    if (GameControl::instance && GameControl::instance->drawingZone) GameControl::instance->drawingZone->headName = people;
    // Remembered even if the bubble cannot be built now; the language listener rebuilds from this.
    shownBubble_ = {id, bubble, people};
    ShowBubble();
}

// Adds its pieces to whatever the root already holds, so a bubble that is showing has to be
// cleared with ResetBubble first.
void GamingPanel::ShowBubble() {
    if (!shownBubble_) return;
    const auto& [id, bubble, people] = *shownBubble_;
    PoolManager* pools = PoolManager::GetInstance();
    if (!bubbleRoot || !pools || !pools->HasPool(PoolItemType::气泡图片) || !pools->HasPool(PoolItemType::气泡文字)) return;
    auto load = [](const std::string& path) {
        // A loader set in `loadSprite` takes the place of the resource lookup.
        return loadSprite ? loadSprite(path) : Resources::Load<Sprite>(path);
    };
    auto addImage = [&](const std::shared_ptr<Sprite>& sprite, const char* name) {
        GameObject* item = pools->GetItem(PoolItemType::气泡图片, bubbleRoot->transform());
        // If the pool hands out nothing, this piece is left out and the rest of the bubble is
        // still built.
        if (!item) return;
        item->SetName(name);
        item->SetActive(true);
        if (auto* img = item->GetComponentInChildren<Image>(true)) img->sprite = sprite;
    };
    addImage(load("Head/" + people), "Head");
    // Loaded once and shared by all the markers in the text.
    std::shared_ptr<Sprite> thumbnail = load("Thumbnail/" + std::to_string(id));
    for (const std::string& piece : GetBubbleDescList(bubble)) {
        if (piece == "{0}") {
            addImage(thumbnail, "Thumbnail");
            continue;
        }
        GameObject* item = pools->GetItem(PoolItemType::气泡文字, bubbleRoot->transform());
        if (!item) continue;
        item->SetActive(true);
        if (auto* text = item->GetComponentInChildren<Text>(true)) text->SetText(piece);
    }
    // Comes last, because each text's share depends on the widths of all of them.
    LayoutBubble();
}

void GamingPanel::Awake() {
    // A change of language mid-level: the same bubble, its pieces made again in the new words.
    languageListener_ = Localization::Instance().AddListener([this] {
        // An empty root means the bubble has been put away, and a change of language must not
        // bring it back.
        if (!shownBubble_ || !bubbleRoot || bubbleRoot->transform()->childCount() == 0) return;
        ResetBubble();
        ShowBubble();
    });
}

void GamingPanel::OnDestroy() {
    // The listener holds a pointer to this panel, so it has to be removed before the panel is
    // gone.
    if (languageListener_) Localization::Instance().RemoveListener(languageListener_);
    languageListener_ = 0;
}

// The text pieces share the bubble's width by their natural widths, each wrapping inside its
// share; the layout is rebuilt at once, so the bubble has its size in this very frame.
void GamingPanel::LayoutBubble() {
    Transform* root = bubbleRoot->transform();
    float natural = 0;
    std::vector<std::pair<LayoutElement*, float>> texts;
    for (int i = 0; i < root->childCount(); ++i) {
        GameObject* piece = root->GetChild(i)->gameObject();
        Text* text = piece->GetComponentInChildren<Text>(true);
        auto* element = piece->GetComponent<LayoutElement>();
        if (!text || !element) continue;
        float w = text->preferredWidth() + 2;
        texts.emplace_back(element, w);
        natural += w;
    }
    // Texts are shrunk but never stretched: k stays at 1 when they fit.
    float k = natural > bubbleTextWidth ? bubbleTextWidth / natural : 1.0f;
    // In a bubble 600 wide, texts of 300 and 900 give k = 0.5 and become 150 and 450. No text is
    // squeezed below 120, or below its own width if that is smaller: at k = 0.5 a text of 180 gets
    // 120 and not 90, and one of 100 keeps 100. The sum can therefore exceed the bubble's width
    // when there are many short texts.
    for (auto& [element, w] : texts) element->preferredWidthValue = std::max(w * k, std::min(w, 120.0f));
    if (auto* rt = RectTransform::Of(bubbleRoot)) LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
}

void GamingPanel::PlayTextEffect(bool perfect, Vector2 pos) {
    if (textEffect) textEffect->Play(perfect, pos);
}

void GamingPanel::ShowTapGuide() { SetShown(tapToStart, true); }
void GamingPanel::HideTapGuide() { SetShown(tapToStart, false); }
void GamingPanel::ShowSlideGuide() { SetShown(slideToStart, true); }
void GamingPanel::HideSlideGuide() { SetShown(slideToStart, false); }
void GamingPanel::ShowNextFillButton() { SetShown(nextFillButton, true); }
void GamingPanel::HideNextFillButton() { SetShown(nextFillButton, false); }

bool GamingPanel::IsColorSelectShowing() const { return selectColorRoot && selectColorRoot->activeSelf(); }
bool GamingPanel::IsNextFillButtonShowing() const { return nextFillButton && nextFillButton->activeSelf(); }

void GamingPanel::ShowColorSelectRoot(const std::vector<Color>& colors, GameStateSelectColor* state) {
    // Kept because a press reports just a button index, which is looked up in this list.
    buttonColors = colors;
    selectColorState = state;
    SetShown(selectColorRoot, true);
    Color right = GameControl::instance->drawingZone->GetCurrentRightColor();
    int buttons = selectColorRoot ? selectColorRoot->transform()->childCount() : 0;
    for (int i = 0; i < buttons; ++i) {
        // With 5 buttons and 3 candidates, buttons 3 and 4 are hidden.
        bool used = size_t(i) < colors.size();
        // Buttons beyond the candidate list are hidden so that no stale colour can be picked.
        SetShown(selectColorRoot->transform()->GetChild(i)->gameObject(), used);
        if (!used) continue;
        if (Graphic* face = ButtonFace(selectColorRoot, i)) face->color = colors[size_t(i)];
        // When tips are switched on, each used button is set either way, so a tip left from an
        // earlier region disappears.
        if (GameConfig::Instance()->colorTip) SetShown(ButtonTip(selectColorRoot, i), SameColor(colors[size_t(i)], right));
    }
    // Both calls need the root shown and the faces coloured: the symbols check that the choice is
    // showing, and the guide finds its button by the colour of its face.
    ShowColourSymbols();
    CheckShowColorSelectGuide();
}

void GamingPanel::ShowColourSymbols() {
    // Noted first, so that Update does not ask for the same version again.
    shownAidVersion_ = ColourAid::Version();
    const bool on = ColourAid::Enabled() && IsColorSelectShowing();
    DrawingZone* zone = GameControl::instance ? GameControl::instance->drawingZone : nullptr;
    const auto symbols = ColourVision::AssignSymbols(buttonColors);
    int buttons = selectColorRoot ? selectColorRoot->transform()->childCount() : 0;
    int right = -1;
    for (int i = 0; i < buttons; ++i) {
        bool shown = on && size_t(i) < buttonColors.size();
        // A missing symbol is created just for a button that is to show one; existing symbols are
        // still returned, so they can be hidden.
        Image* img = ButtonSymbol(selectColorRoot, i, shown);
        if (!img) continue;
        img->gameObject()->SetActive(shown);
        if (!shown) continue;
        Color c = buttonColors[size_t(i)];
        img->sprite = ColourAid::SymbolSprite(symbols[size_t(i)], 100);
        // Dark on light colours, white on dark ones.
        img->color = ColourVision::ToLab(c).L > 62 ? Color{0.176f, 0.141f, 0.2f, 0.85f} : Color{1, 1, 1, 0.95f};
        // The first button that matches the region's colour wins. Its symbol is then shown on the
        // region too, which lets the two be paired without telling the colours apart.
        if (right < 0 && zone && zone->Inited() && SameColor(c, zone->GetCurrentRightColor())) right = i;
    }
    if (!zone) return;
    // Without a matching button there is no symbol to pair, so the region's is hidden, as it is
    // when the aid is off.
    if (on && right >= 0)
        RegionSymbol::Show(*zone, GameControl::instance->gameStageInfo.FillStageIndex(), symbols[size_t(right)]);
    else
        RegionSymbol::Hide(*zone);
}

void GamingPanel::Update() {
    // Catches the aid being changed while the colours are on screen. A change made while they are
    // hidden needs no work here, since opening the choice refreshes the symbols anyway.
    if (shownAidVersion_ != ColourAid::Version() && IsColorSelectShowing()) ShowColourSymbols();
}

void GamingPanel::CheckShowColorSelectGuide() {
    DrawingZone* zone = GameControl::instance->drawingZone;
    // The guide is for a newcomer: it appears on level 1 while no level has been completed.
    if (zone->level != 1 || !LevelManager::instance || LevelManager::instance->GetAllCompletedLevelCount() != 0) return;
    if (!selectColorRoot || !selectColorGuideRoot) return;
    Color right = zone->GetCurrentRightColor();
    for (int i = 0; i < selectColorRoot->transform()->childCount(); ++i) {
        Graphic* face = ButtonFace(selectColorRoot, i);
        // Hidden buttons are skipped, because they may still carry a colour from an earlier
        // region.
        if (!face || !selectColorRoot->transform()->GetChild(i)->gameObject()->activeSelf()) continue;
        if (!SameColor(face->color, right)) continue;
        Transform* guide = selectColorGuideRoot->transform();
        // Buttons are taken to be 306 apart with button 1 in the middle: buttons 0, 1 and 2 put
        // the guide at -306, 0 and 306. Its height is left as it was.
        guide->SetLocalPosition({-306.0f + 306.0f * float(i), guide->localPosition().y, 0});
        selectColorGuideRoot->SetActive(true);
    }
}

void GamingPanel::HideColorSelectRoot() {
    SetShown(selectColorRoot, false);
    SetShown(selectColorGuideRoot, false);
    // The region's symbol belongs to the choice of colour and goes away with it, so it does not
    // lie over the painting.
    if (GameControl::instance && GameControl::instance->drawingZone) RegionSymbol::Hide(*GameControl::instance->drawingZone);
}

void GamingPanel::OnClickColorButton(int buttonIndex) {
    HideColorSelectRoot();
    if (!selectColorState || buttonIndex < 0 || size_t(buttonIndex) >= buttonColors.size()) return;
    // Taken by value, since the switch of state made below runs before the colour is recorded.
    Color c = buttonColors[size_t(buttonIndex)];
    selectColorState->ColorSelected(c);
    // One colour is added per choice, so the list follows the fill order.
    GameControl::instance->selectColors.push_back(c);
    IBuriedPoint::UploadGameStepEvent(GameStepEventType::完成选色, GameControl::instance->gameStageInfo.FillStageIndex());
}

void GamingPanel::OnClickNextFillButton() {
    // Hidden before the region is ended, so the button does not stay up during the colour choice
    // or the pause that follows.
    HideNextFillButton();
    if (drawingFillState) drawingFillState->FinishFill();
}

void GamingPanel::OnClickHomeButton() {
    DrawingZone* zone = GameControl::instance->drawingZone;
    AnalyticsController::Event("activity_giveup",
                               {{"activity_step_old", zone->level}, {"activity_step_old2", zone->atlasId}});
    if (UIManager::instance) {
        UIManager::instance->HideGamingPanel();
        UIManager::instance->ShowAtlasSelectPanel();
    }
}

void GamingPanel::OnClickRevokeButton() {
    GameControl* control = GameControl::instance;
    DrawingZone* zone = control->drawingZone;
    // Sent before the undo, so the event carries the stage the player was in: "0" for strokes, "1"
    // for colouring.
    AnalyticsController::Event("activity_reset", {{"activity_step_old", zone->level},
                                                  {"activity_step_old2", zone->atlasId},
                                                  {"activity_mode1", control->gameStageInfo.InStrokeStage() ? "0" : "1"}});
    control->OnClickRevoke();
}

void GamingPanel::OnClickDebugButton() {
    if (GameConfig::Instance()->runMode == RunMode::Debug) SetShown(debugPanel, true);
}
