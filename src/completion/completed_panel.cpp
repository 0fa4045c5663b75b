/*
 * Ends a level: plays an animated sketch or shrinks the finished picture into a tilted photo card,
 * then offers home, replay and next. Show is the entry point; it records the finished atlas and
 * level, picks the ending, reports it, and then moves the album on unless the picture is locked.
 * The sketch is tried first and the photo is the fallback, each switching off the other's objects.
 * The photo path measures the picture, lays the card round its final place and moves the camera to
 * fit. The button handlers stop the sketch's music first and report the recorded level, since the
 * album's own may have advanced.
 */
#include "completion/completed_panel.h"

#include <cmath>
#include <numbers>

#include "completion/game_constant.h"
#include "completion/spine_ani_base.h"
#include "completion/spine_ani_templates.h"
#include "completion/spine_controller.h"
#include "data/global_data_manager.h"
#include "data/global_excel_data.h"
#include "data/level_manager.h"
#include "drawing/drawing_zone.h"
#include "game/game_control.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/l10n/localization.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/tween/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/particle_burst.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/i_buried_point.h"
#include "services/native/native_controller.h"
#include "shell/game_config.h"
#include "shell/sound_manager.h"
#include "shell/ui_manager.h"

namespace {

// The photo's card around the picture, world units: the border and the wider bottom margin.
constexpr float kFrameBorder = 0.45f;
// The margin is 0.85 wider than the border, so the card's centre sits half of that, 0.425, below
// the photo's centre.
constexpr float kFrameBottom = 1.3f;
constexpr float kPhotoScale = 0.6f;
constexpr float kPhotoTilt = -9.0f;
// The free band of the screen for the photo, canvas units: below the caption card and above
// the buttons.
constexpr float kCanvasWidth = 1080;
// Comes to 448 canvas units at the top, against 324 at the bottom; on a 1080x1920 screen that
// leaves a band of 1148.
constexpr float kBandTop = 120 + 288 + 40;
constexpr float kBandBottom = 96 + 104 + 84 + 40;
// Where the remark starts on the caption card, beside the head or alone.
constexpr float kCaptionTextLeft = 264;
constexpr float kCaptionTextLeftAlone = 48;

// Joins the world bounds of the shape renderers, skipping empty ones so that they cannot stretch
// the result. With nothing to measure the default Rect comes back, and the caller tests its width.
Rect PictureBounds(DrawingZone* zone) {
    Rect out;
    bool any = false;
    if (!zone || !zone->shapesParentObject) return out;
    for (SpriteRenderer* r : zone->shapesParentObject->GetComponentsInChildren<SpriteRenderer>()) {
        Rect b = r->bounds();
        if (b.width <= 0 || b.height <= 0) continue;
        out = any ? Rect::MinMaxRect(std::min(out.xMin(), b.xMin()), std::min(out.yMin(), b.yMin()),
                                     std::max(out.xMax(), b.xMax()), std::max(out.yMax(), b.yMax()))
                  : b;
        any = true;
    }
    return out;
}

// Builds a quad centred on its own origin from two triangles, so placing the object places the
// rectangle's centre.
std::shared_ptr<Sprite> RectSprite(float w, float h, Color32 color) {
    Mesh m;
    m.vertices = {{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}};
    m.colors.assign(4, color);
    m.indices = {0, 1, 2, 0, 2, 3};
    return Sprite::FromMesh(std::move(m), 100);
}

}  // namespace

void CompletedPanel::OnEnable() {
    // The world objects hang from their own root, which is switched together with the panel.
    if (worldRoot) worldRoot->SetActive(true);
}

void CompletedPanel::OnDisable() {
    if (worldRoot) worldRoot->SetActive(false);
}

void CompletedPanel::Show() {
    NativeController::PlayVibrate(VibrateType::Medium);
    levelGameTime = GlobalDataManager::Instance()->GetLevelGameTime();
    if (SoundManager::instance) SoundManager::instance->PlayEffect(SoundEffectType::过关, 1, false);
    LevelManager* levels = LevelManager::instance;
    // Read before the album advances at the end of Show: the events, and the replay button's
    // restore, need the level just finished.
    completedAtlas = levels ? levels->GetCurrentAtlas() : 0;
    completedLevel = levels ? levels->GetAtlasCurrentLevel(completedAtlas) : 0;
    CheckShowComplateAni();
    AnalyticsController::Event("activity_reward", "activity_step_old", completedLevel, "activity_step_old2",
                               completedAtlas, "_duration", levelGameTime);
    // A picture opened on its own (the debug panel's or the command line's choice) is not a
    // level of the album: it leaves the album's progress alone.
    if (levels && !GameConfig::Instance()->lockSvgSwitch) levels->SetAtlasNextLevel();
}

void CompletedPanel::HideButtons() {
    for (Button* b : {homeButton, nextButton, resetButton})
        if (b) {
            // A scale tween left from an earlier showing would go on enlarging the button after it
            // is set to zero.
            Tweens::Kill(b->transform());
            b->transform()->SetLocalScale({0, 0, 0});
        }
}

// Grows the buttons from the zero scale that HideButtons left. Next leads and the other two follow
// 0.2 s later: a wait of 3 starts them at 3 s and 3.2 s, with the last finished at 3.45 s.
void CompletedPanel::ShowButtons(float waitTime) {
    if (nextButton) Tweens::DOScale(nextButton->transform(), 1, 0.25f).SetDelay(waitTime).SetEase(Ease::OutBack);
    for (Button* b : {homeButton, resetButton})
        if (b) Tweens::DOScale(b->transform(), 1, 0.25f).SetDelay(waitTime + 0.2f).SetEase(Ease::OutBack);
}

// Falls back to the photo in three cases: the picture has no sketch, its template does not load,
// or ShowSpineAni returns false.
void CompletedPanel::CheckShowComplateAni() {
    HideButtons();
    showingSpine = false;
    const int svgId = GameConfig::Instance()->svgFileId;
    const Prefab* prefab =
        GameConstant::HasSpineAni(svgId) ? Resources::LoadTemplate(SpineAniTemplates::TemplatePath(svgId)) : nullptr;
    if (prefab && ShowSpineAni(prefab)) return;
    ShowPhotoAni();
}

bool CompletedPanel::ShowSpineAni(const Prefab* prefab) {
    // The sketch is built first: a template that cannot be played leaves the photo instead.
    if (!spineController || !spineController->ShowSpine(prefab)) return false;
    // Set only once the sketch has been built, so a failed attempt leaves the flag false for the
    // photo ending.
    showingSpine = true;
    ShowButtons(3);
    PlayZarvoBgm();
    // ShowPhotoAni sets these two groups the opposite way round; an object added to one ending has
    // to be switched in both.
    for (GameObject* g : {svgMask, offsetBg, photoFrame, photoCaption})
        if (g) g->SetActive(false);
    for (GameObject* g : {whiteFlash, bottomRoot})
        if (g) g->SetActive(true);
    if (whiteFlash) {
        if (auto* flash = whiteFlash->GetComponent<Image>()) {
            // The previous fade ended at zero, so the alpha is put back to full before fading
            // again.
            flash->color.a = 1;
            Tweens::DOFade(flash, 0, 0.6f).SetEase(Ease::OutQuad);
        }
    }
    return true;
}

void CompletedPanel::ShowPhotoAni() {
    InitUI();
    ShowButtons(0.3f);
    for (GameObject* g : {svgMask, offsetBg, photoFrame, photoCaption})
        if (g) g->SetActive(true);
    for (GameObject* g : {whiteFlash, bottomRoot})
        if (g) g->SetActive(false);
    // Must come before PlayCompletedAni: PlaceFrame measures the picture at its present size and
    // applies the shrink and tilt itself, so a picture already moving would be counted twice.
    PlaceFrame();
    if (GameControl::instance && GameControl::instance->drawingZone)
        GameControl::instance->drawingZone->PlayCompletedAni();
    // The photo lands after its 0.5 s; the confetti goes up just before.
    Tweens::Interval(0.45f).SetLink(gameObject()).OnComplete([this] {
        for (ParticleBurst* burst : confetti) burst->Play();
    });
}

// The card lies where the picture ends: shrunk about the world origin, tilted, raised 0.6.
void CompletedPanel::PlaceFrame() {
    if (!photoFrame) return;
    DrawingZone* zone = GameControl::instance ? GameControl::instance->drawingZone : nullptr;
    Rect b = PictureBounds(zone);
    // With no measurable picture a 10 by 10 square about the origin stands in, which gives a 6 by
    // 6 photo.
    if (b.width <= 0) b = Rect(-5, -5, 10, 10);
    const float a = kPhotoTilt * std::numbers::pi_v<float> / 180;
    // Maps a point of the unshrunk picture to where it ends up. For (1, 2): scaling gives (0.6,
    // 1.2), the turn by -9 degrees about (0.78, 1.09), and the lift (0.78, 1.69).
    auto final = [&](Vector2 q) {
        // The closing animation scales and turns the picture about the world origin, which
        // then sits 0.6 higher.
        Vector2 d{q.x * kPhotoScale, q.y * kPhotoScale};
        return Vector2{d.x * std::cos(a) - d.y * std::sin(a), d.x * std::sin(a) + d.y * std::cos(a) + 0.6f};
    };
    const Vector2 centre = final({b.x + b.width / 2, b.y + b.height / 2});
    // The sides are measured before the tilt, which the transforms add. The border and margin are
    // not scaled, so they keep their width whatever the picture's size.
    const float w = b.width * kPhotoScale, h = b.height * kPhotoScale;
    Transform* t = photoFrame->transform();
    t->SetPosition({centre.x, centre.y, 0});
    t->SetLocalEulerAngles({0, 0, kPhotoTilt});
    // The frame object holds the shadow, the card and (svgMask) the paper the picture lies on.
    if (auto* shadow = t->Find("Shadow")) {
        auto* r = shadow->GetComponent<SpriteRenderer>();
        r->sprite = RectSprite(w + 2 * kFrameBorder, h + kFrameBorder + kFrameBottom, Color32(40, 34, 30, 46));
        // The same size as the card and shifted from it by 0.18 right and 0.22 down, along the
        // tilted axes of the frame.
        shadow->SetLocalPosition({0.18f, -(kFrameBottom - kFrameBorder) / 2 - 0.22f, 0});
    }
    if (auto* card = t->Find("Card")) {
        card->GetComponent<SpriteRenderer>()->sprite =
            RectSprite(w + 2 * kFrameBorder, h + kFrameBorder + kFrameBottom, Color32(255, 255, 255, 255));
        // Moving the card down by 0.425 splits the extra height correctly. For a photo 6 high the
        // card is 7.75 high and spans 3.45 to -4.3, which is 0.45 above the photo and 1.3 below
        // it.
        card->SetLocalPosition({0, -(kFrameBottom - kFrameBorder) / 2, 0});
    }
    if (svgMask) {
        // The paper has the photo's exact size without a border, so it is centred on the photo and
        // not on the card.
        svgMask->GetComponent<SpriteRenderer>()->sprite = RectSprite(w, h, Color32(250, 248, 242, 255));
        svgMask->transform()->SetPosition({centre.x, centre.y, 0});
        svgMask->transform()->SetLocalEulerAngles({0, 0, kPhotoTilt});
    }
    FrameCamera(centre, w, h, a);
}

// The camera settles on the photo so that it lies whole in the band between the caption card
// and the buttons, on any screen shape.
void CompletedPanel::FrameCamera(Vector2 photoCentre, float w, float h, float radians) {
    Camera* camera = Camera::main();
    // Width and height are both divisors below, so a screen without a size leaves the camera where
    // it is.
    if (!camera || Screen::width() <= 0 || Screen::height() <= 0) return;
    const float cardW = w + 2 * kFrameBorder, cardH = h + kFrameBorder + kFrameBottom;
    const float c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    // Upright box that encloses the tilted card. For a 6 by 6 photo the card is 6.9 by 7.75 and
    // the box about 8.03 by 8.73.
    const float boxW = cardW * c + cardH * s, boxH = cardW * s + cardH * c;
    // The card's centre lies below the photo's (its bottom margin is wider).
    const float drop = (kFrameBottom - kFrameBorder) / 2;
    // This is the offset (0, -drop) turned by the tilt; at -9 degrees it moves slightly left as
    // well as down.
    const Vector2 cardCentre{photoCentre.x + drop * std::sin(radians), photoCentre.y - drop * std::cos(radians)};
    const float canvasH = kCanvasWidth * float(Screen::height()) / float(Screen::width());
    // The floor keeps the divisor positive on wide screens: at 1920x1080 the canvas is 607.5 high
    // and the band would come out at -164.5.
    const float band = std::max(200.0f, canvasH - kBandTop - kBandBottom);
    // Half heights in world units: the box must fit the band's height and 90 % of the width.
    const float size = 1.08f * std::max(boxH * canvasH / (2 * band), boxW * canvasH / (2 * kCanvasWidth * 0.9f));
    const float worldPerCanvas = 2 * size / canvasH;
    // Equals 62: the band's centre is that far below the screen's, so the camera aims above the
    // card by the same distance in world units and the card appears lower.
    const float bandCentreBelow = (kBandTop - kBandBottom) / 2;  // canvas units below the screen's centre
    const Vector3 at = camera->transform()->position();
    Tweens::DOOrthoSize(camera, size, 0.5f).SetEase(Ease::OutCubic);
    Tweens::DOMove(camera->transform(), {cardCentre.x, cardCentre.y + bandCentreBelow * worldPerCanvas, at.z}, 0.5f)
        .SetEase(Ease::OutCubic);
}

void CompletedPanel::InitUI() {
    DrawingZone* zone = GameControl::instance ? GameControl::instance->drawingZone : nullptr;
    if (headImage) {
        // An empty head name skips the load, and the null sprite then selects the layout without a
        // portrait.
        auto sprite = zone && !zone->headName.empty() ? Resources::Load<Sprite>("Head/" + zone->headName) : nullptr;
        headImage->sprite = sprite;
        // Without its portrait the caption stands alone rather than beside an empty disc.
        Transform* disc = headImage->transform()->parent();
        disc->gameObject()->SetActive(sprite != nullptr);
        if (Transform* t = disc->parent()->Find("CaptionText")) {
            RectTransform* text = RectTransform::Of(t->gameObject());
            const float left = sprite ? kCaptionTextLeft : kCaptionTextLeftAlone;
            text->SetAnchoredPosition({left, 0});
            // The width shrinks with the start offset: -304 beside the head, -88 alone, which
            // keeps 40 in reserve on the right.
            text->sizeDelta = {-(left + 40), 0};
        }
    }
    const auto& bills = GlobalExcelData::billConfig.items;
    if (descText) {
        const int r = bills.empty() ? 0 : Random::Range(0, int(bills.size()));
        // Rows are asked for from 1, hence r + 1; an empty table still asks for row 1. The number
        // returned becomes the key of the localized text.
        const int term = GlobalExcelData::billConfig.GetLanguage(r + 1);
        descText->SetText(Localization::Instance().Get(std::to_string(term)));
    }
    // Drawn afresh at each photo ending; no real count stands behind it.
    if (likeNum) likeNum->SetText(std::to_string(Random::Range(3000, 5000)));
}

void CompletedPanel::PlayZarvoBgm() {
    // Raised even without a sound manager, so that StopZarvoBgm knows a sketch ending was started.
    zarvoBgmPlaying = true;
    if (!SoundManager::instance) return;
    // The track belongs to the sketch under spineRoot, so this has to run after ShowSpine; without
    // a sketch component null is passed on.
    auto* sketch = spineController && spineController->spineRoot
                       ? spineController->spineRoot->GetComponent<SpineAniBase>()
                       : nullptr;
    SoundManager::instance->PlayZarvoBgm(sketch ? sketch->music : nullptr);
    if (SoundManager::instance->bgmAudioSource) SoundManager::instance->bgmAudioSource->Stop();
}

void CompletedPanel::StopZarvoBgm() {
    // After a photo ending the normal music was never stopped, so it must not be restarted. The
    // flag also makes a second call do nothing, as when the next button hands over to the home
    // button.
    if (!zarvoBgmPlaying) return;
    zarvoBgmPlaying = false;
    if (!SoundManager::instance) return;
    if (SoundManager::instance->zarvoAudioSource) SoundManager::instance->zarvoAudioSource->Stop();
    SoundManager::instance->PlayMusic();
}

void CompletedPanel::UploadEvent(const std::string& type) {
    if (type == "next") IBuriedPoint::UploadGameStepEvent(GameStepEventType::点击下一关, 0);
    // Uses the values recorded by Show, because the level manager may already point at the
    // following level.
    AnalyticsController::Event("ui_open", "mode_level", completedLevel, "activity_mode", std::to_string(completedAtlas),
                               "ui_name", type);
}

void CompletedPanel::OnClickResetButton() {
    StopZarvoBgm();
    UploadEvent("again");
    if (spineController) spineController->HideSpine();
    LevelManager* levels = LevelManager::instance;
    // Takes back the advance made in Show, so the replayed level is current again; a locked
    // picture never advanced and needs no undoing.
    if (levels && !GameConfig::Instance()->lockSvgSwitch)
        levels->SetAtlasCurrentLevel(levels->GetCurrentAtlas(), completedLevel);
    if (GameControl::instance) GameControl::instance->ResetLevel();
}

void CompletedPanel::OnClickHomeButton() {
    StopZarvoBgm();
    UploadEvent("return");
    if (spineController) spineController->HideSpine();
    if (UIManager::instance) {
        UIManager::instance->HideCompletedPanel();
        UIManager::instance->ShowAtlasSelectPanel();
    }
}

Task<void> CompletedPanel::OnClickNextButton() {
    StopZarvoBgm();
    UploadEvent("next");
    LevelManager* levels = LevelManager::instance;
    // Show has already advanced the album, so level 1 here means it wrapped. This route uploads
    // both a "next" and a "return" event.
    if (levels && levels->GetAtlasCurrentLevel(levels->GetCurrentAtlas()) == 1 &&
        !GameConfig::Instance()->lockSvgSwitch) {
        // The album was finished and wrapped round to its first level: back to the albums.
        OnClickHomeButton();
        co_return;
    }
    if (!GameControl::instance) co_return;
    // Copied before the wait so that the resumed coroutine does not read it through the panel.
    SpineController* spines = spineController;
    bool loaded = co_await GameControl::instance->LoadLevel();
    // The sketch stays up while the level loads and is hidden afterwards; if loading fails it
    // remains on screen.
    if (loaded && spines) spines->HideSpine();
}
