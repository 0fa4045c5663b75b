#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>

#include "app/app_platform.h"
#include "data/level_manager.h"
#include "drawing/drawing_zone.h"
#include "drawing/finished_picture.h"
#include "game/game_control.h"
#include "game/game_state_manager.h"
#include "game/gaming_panel.h"
#include "game/pencil.h"
#include "game/resume.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/vector/vector_scene.h"
#include "platform/core/math.h"
#include "platform/render/png_io.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"
#include "platform/uikit/panel_transition.h"
#include "screens/atlas_select_panel.h"
#include "screens/resume_offer.h"
#include "services/promo/matrix_manager.h"
#include "shell/game_config.h"
#include "shell/ui_manager.h"

static_assert(kAutoplayFrameLimit > 60 * kAutoplayMaxSeconds, "the robot's time limit comes before the frame cap");

namespace {
GameStateManager* States() { return GameStateManager::instance; }
GamingPanel* Panel() { return UIManager::instance ? UIManager::instance->gamingPanel : nullptr; }
bool Is(const GameBaseState* s) { return States() && States()->currentState == s; }
bool NearlyEqual(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.003f && std::fabs(a.g - b.g) < 0.003f && std::fabs(a.b - b.b) < 0.003f;
}
}  // namespace

namespace {
// Sprite frame → the frame of `root`, from the local transforms between them.
Affine2D ToAncestor(const Transform* t, const Transform* root) {
    Affine2D m{};
    for (; t && t != root; t = t->parent()) {
        const Vector3 p = t->localPosition(), s = t->localScale();
        m = Affine2D::TRS({p.x, p.y}, t->localEulerAngles().z * Mathf::Deg2Rad, {s.x, s.y}) * m;
    }
    return m;
}
}  // namespace

bool WriteFinishedPicture(const DrawingZone& zone, const std::string& path) {
    const GameStageInfo& stage = GameControl::instance->gameStageInfo;
    if (!zone.Inited() || !stage.sceneInfo || !zone.shapesParentObject) {
        Debug::LogError("WriteFinishedPicture: no level is loaded (" + path + ")");
        return false;
    }
    int width = 0, height = 0;
    FinishedPicture::NativeSize(*stage.sceneInfo, width, height);
    // The sprites of the five shape lists, in the order the frame draws them: sorting order,
    // then hierarchy order; placed in the shapes' own frame, so the camera and the completion
    // animation (which moves the shapes) do not show.
    std::vector<const SpriteRenderer*> renderers;
    for (const Transform* list : {zone.drawFillShapesParentObject, zone.previewStrokeShapesParentObject,
                                  zone.otherFillShapesParentObject, zone.drawStrokeShapesParentObject,
                                  zone.otherStrokeShapesParentObject}) {
        if (!list) continue;
        list->gameObject()->ForEachInHierarchy(
            [&](GameObject* g) {
                for (SpriteRenderer* r : g->GetComponents<SpriteRenderer>())
                    if (r->isActiveAndEnabled()) renderers.push_back(r);
            },
            false);
    }
    std::stable_sort(renderers.begin(), renderers.end(),
                     [](const SpriteRenderer* a, const SpriteRenderer* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<PictureLayer> layers;
    for (const SpriteRenderer* r : renderers) {
        Affine2D m = ToAncestor(r->transform(), zone.shapesParentObject);
        if (r->flipX || r->flipY) m = m * Affine2D::Scale({r->flipX ? -1.0f : 1.0f, r->flipY ? -1.0f : 1.0f});
        layers.push_back({r->sprite.get(), r->color, m});
    }
    auto picture = RenderPictureLayers(layers, stage.sceneInfo->viewport, zone.svgPixelsPerUnit, width, height);
    if (!PngIO::Write(path, *picture)) {
        Debug::LogError("WriteFinishedPicture: cannot write " + path);
        return false;
    }
    return true;
}

AtlasItem* Autoplay::AlbumToOpen() const {
    UIManager* ui = UIManager::instance;
    if (!ui || !ui->atlasSelectPanel || !ui->atlasSelectPanel->activeInHierarchy()) return nullptr;
    auto* list = ui->atlasSelectPanel->GetComponent<AtlasSelectPanel>();
    if (!list || !list->scrollView) return nullptr;
    // A finger reaches a card whose middle shows in the list, below the top bar over it.
    const Rect shown = list->scrollView->ScreenBounds();
    const Rect bar = list->topMenu ? list->topMenu->ScreenBounds() : Rect{};
    std::vector<AtlasItem*> cards;
    for (AtlasItem* card : list->Items()) {
        auto* rect = card->gameObject()->GetComponent<RectTransform>();
        const Vector2 middle = rect ? rect->ScreenBounds().center() : Vector2{-1, -1};
        if (shown.Contains(middle) && !bar.Contains(middle)) cards.push_back(card);
    }
    if (cards.empty()) return nullptr;
    const int current = LevelManager::instance ? LevelManager::instance->GetCurrentAtlas() : 0;
    auto it = std::find_if(cards.begin(), cards.end(), [current](const AtlasItem* c) { return c->atlasId == current; });
    return it != cards.end() ? *it : cards.front();
}

Vector2 Autoplay::Centre() const { return {Screen::width() * 0.5f, Screen::height() * 0.55f}; }

void Autoplay::MoveTo(Vector2 screen) {
    pointer_ = screen;
    Input::FeedMouseMove(screen);
}

void Autoplay::Press(Vector2 screen) {
    pointer_ = screen;
    Input::FeedMouseButton(0, true, screen);
    down_ = true;
}

void Autoplay::Release() {
    if (!down_) return;
    Input::FeedMouseButton(0, false, pointer_);
    down_ = false;
}

void Autoplay::Click(GameObject* target) {
    auto* rect = target ? target->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    Release();
    Vector2 at = rect->ScreenBounds().center();
    MoveTo(at);
    Press(at);
    clickFrames_ = 2;
}

void Autoplay::Start() {
    baseTimeLimit_ = timeLimitSeconds;
    if (!loadChosenPicture || !GameControl::instance) return;
    // A new player is taken into a level at once (the chosen picture, as every level is while
    // one is chosen): that load is the robot's too. Otherwise it leaves the album list for the
    // picture, as the debug panel does.
    UIManager* ui = UIManager::instance;
    const bool albumListShowing = ui && ui->atlasSelectPanel && ui->atlasSelectPanel->activeSelf();
    if (ui && !albumListShowing) return;
    if (ui) ui->HideAtlasSelectPanel();
    load_ = GameControl::instance->LoadLevel();
}

void Autoplay::Update() {
    if (done) return;
    ++frameNumber_;
    Remember();
    // Only the frames that are looked at get painted: a screenshot reads the frame painted at
    // the end of the previous one.
    if (!framesDir.empty() && frameNumber_ % frameEvery == 0) {
        std::filesystem::create_directories(framesDir);
        char name[32];
        std::snprintf(name, sizeof name, "/frame%05d.png", frameNumber_);
        RenderSystem::Instance().Screenshot(framesDir + name);
    }
    if (!paintEveryFrame) {
        bool finishing = States() && Is(States()->finishedState.get()) && finishTimer_ > FinishSeconds() - 0.2f;
        RenderSystem::Instance().SetPaintFrames(finishing || (!framesDir.empty() && (frameNumber_ + 1) % frameEvery == 0));
    }
    DrawingZone* zone = GameControl::instance ? GameControl::instance->drawingZone : nullptr;
    if (load_.IsFaulted() || (zone && !zone->loadError.empty())) {
        GiveUp("the picture could not be loaded" + (zone && !zone->loadError.empty() ? ": " + zone->loadError : ""));
        return;
    }
    // A picture of many strokes takes long to play (about half a second a stroke): the budget
    // grows with it, up to the longest a run may take.
    if (GameControl::instance && zone && zone->Inited()) {
        const GameStageInfo& gs = GameControl::instance->gameStageInfo;
        timeLimitSeconds = std::clamp(float(gs.strokeShapesCount) * 1.0f + float(gs.fillShapesCount) * 30.0f,
                                      baseTimeLimit_, float(kAutoplayMaxSeconds));
        if (stepsAtStart_ < 0) NoteStart();
        if (quitAfter > 0 && gs.drawStage - stepsAtStart_ >= quitAfter) {
            StopAsAsked();
            return;
        }
    }
    // The budget is for playing: a finished level's completion screen is watched as long as asked.
    const bool finished = States() && Is(States()->finishedState.get());
    if (!finished && Time::time() > timeLimitSeconds) {
        GiveUp("the level did not finish within " + std::to_string(int(timeLimitSeconds)) + " s");
        return;
    }
    if (clickFrames_ > 0) {
        if (--clickFrames_ == 0) Release();
        return;
    }
    if (waitFrames_ > 0) {
        --waitFrames_;
        return;
    }
    // A panel that pops up over the game (the promoted apps) is closed, as a player would. It is
    // looked for only while one is up: a search of the whole scene each frame costs as much as
    // the rest of a headless frame of a large picture.
    const bool promoShowing = MatrixManager::Instance && MatrixManager::Instance->isShowing;
    if (auto* promo = promoShowing ? GameObject::FindObjectOfType<MatrixPanel>() : nullptr) {
        auto* transition = promo->gameObject()->GetComponent<PanelTransition>();
        Transform* close = promo->transform()->Find("BG/Close");
        if (close && !(transition && transition->hiding())) {
            Click(close->gameObject());
            waitFrames_ = 3;
            return;
        }
    }
    // Offered to go on with a picture left unfinished, the robot goes on.
    if (ResumeOffer* offer = ResumeOffer::Showing()) {
        if (Transform* go = offer->transform()->Find("Fit/Card/ContinueButton")) Click(go->gameObject());
        waitFrames_ = 3;
        return;
    }
    // On the album screen a returning player taps the album they were playing (which opens its
    // next level), else the first card of the list.
    if (AtlasItem* card = AlbumToOpen()) {
        Click(card->gameObject());
        waitFrames_ = 3;
        return;
    }
    GameStateManager* states = States();
    if (!states || !states->currentState) return;
    if (Is(states->drawingLineState.get()))
        DriveDrawing();
    else if (Is(states->selectColorState.get()))
        DriveChoosing();
    else if (Is(states->drawingFillState.get()))
        GameConfig::Instance()->fillType == FillType::自动涂色 ? DriveAutoFill() : DriveHandFill();
    else if (Is(states->finishedState.get()))
        Finish();
    else
        Release();  // waiting for the pencil: a finger held now would be lost anyway
}

void Autoplay::DriveDrawing() {
    GameControl* control = GameControl::instance;
    const GameStageInfo& gs = control->gameStageInfo;
    if (strokeSeen_ != gs.drawStage) {
        strokeSeen_ = gs.drawStage;
        Release();
    }
    if (!down_) {
        if (control->canDraw) Press(Centre());
        return;
    }
    float ownLength = control->drawingZone->GetDrawShapeLength(gs.drawStage, 1);
    // Let go halfway once, the way a player pauses, then press again to resume the stroke.
    if (!releasedEarly_ && gs.drawnAmount > 0.5f * ownLength) {
        releasedEarly_ = true;
        Release();
        waitFrames_ = 10;
        return;
    }
    // With continuation a player lets go at the end rather than drawing on past it.
    if (GameConfig::Instance()->drawContinue && gs.drawnAmount >= ownLength - 20.0f) Release();
}

void Autoplay::DriveChoosing() {
    Release();
    GamingPanel* panel = Panel();
    if (!panel || !panel->IsColorSelectShowing()) return;
    // Like a player with a taste of their own: the region's own colour for every other region,
    // another candidate for the rest (so the final check sees the pick, not the picture).
    Color right = GameControl::instance->drawingZone->GetCurrentRightColor();
    int own = 0;
    for (size_t i = 0; i < panel->buttonColors.size(); ++i)
        if (NearlyEqual(panel->buttonColors[i], right)) own = int(i);
    int count = int(panel->buttonColors.size());
    int choice = (pickRight || picked.size() % 2 == 0 || count < 2) ? own : (own + 1) % count;
    picked.push_back(panel->buttonColors[size_t(choice)]);
    Click(panel->selectColorRoot->transform()->GetChild(choice)->Find("Button")->gameObject());
    waitFrames_ = 3;
}

void Autoplay::DriveAutoFill() {
    if (!down_) Press(Centre());
}

void Autoplay::DriveHandFill() {
    GamingPanel* panel = Panel();
    if (panel && panel->IsNextFillButtonShowing()) {
        Click(panel->nextFillButton);
        waitFrames_ = 3;
        return;
    }
    GameStateDrawingFill* fill = States()->drawingFillState.get();
    Pencil* pencil = Pencil::instance;
    if (pencil->waitMove) return;
    if (!down_) {
        Press(Centre());
        return;
    }
    // Rub towards the nearest unpainted pixel of the region.
    DrawingZone* zone = GameControl::instance->drawingZone;
    const auto& mask = *zone->fillPixelArray;
    const int w = fill->drawTexture->width(), h = fill->drawTexture->height();
    if (!fill->pixels || mask.size() != size_t(w) * size_t(h)) return;
    Vector2Int at = GameStateDrawingFill::WorldToTexturePixel(fill->pencilPos, w, h);
    constexpr int kGrid = 12;
    long best = std::numeric_limits<long>::max();
    Vector2Int goal = at;
    for (int y = kGrid / 2; y < h; y += kGrid)
        for (int x = kGrid / 2; x < w; x += kGrid) {
            size_t i = size_t(x) + size_t(y) * size_t(w);
            if (!mask[i] || (*fill->pixels)[i]) continue;
            long d = long(x - at.x) * (x - at.x) + long(y - at.y) * (y - at.y);
            if (d < best) {
                best = d;
                goal = {x, y};
            }
        }
    // One texture pixel of painting position is one screen pixel of finger movement.
    Vector2 step{float(goal.x - at.x), float(goal.y - at.y)};
    float len = step.magnitude();
    // Standing on the pixel to paint: the brush paints only while the finger moves, so rub
    // to and fro on the spot.
    if (len < 1) {
        wiggle_ = -wiggle_;
        step = {wiggle_, 0};
    }
    constexpr float kMaxStep = 24;
    if (len > kMaxStep) step = step * (kMaxStep / len);
    Vector2 next = pointer_ + step;
    // Near an edge of the screen, lift and put the finger back in the middle, as on a trackpad.
    const float margin = 40;
    if (next.x < margin || next.y < margin || next.x > Screen::width() - margin || next.y > Screen::height() - margin) {
        Release();
        MoveTo(Centre());
        waitFrames_ = 2;
        return;
    }
    MoveTo(next);
}

void Autoplay::Remember() {
    GameStateManager* states = States();
    GameControl* control = GameControl::instance;
    seen_.frames = frameNumber_;
    seen_.gameTime = Time::time();
    seen_.state = "no level";
    if (!states || !control) return;
    const GameStageInfo& gs = control->gameStageInfo;
    const GameBaseState* s = states->currentState;
    seen_.state = !s                                        ? "no state"
                  : s == states->waitingDrawLineState.get() ? "waiting for the pencil"
                  : s == states->drawingLineState.get()     ? "tracing"
                  : s == states->selectColorState.get()     ? "choosing a colour"
                  : s == states->drawingFillState.get()     ? "filling"
                  : s == states->finishedState.get()        ? "finished"
                                                            : "unknown state";
    seen_.inStrokes = gs.InStrokeStage();
    seen_.index = gs.InStrokeStage() ? gs.drawStage : gs.FillStageIndex();
    seen_.count = gs.InStrokeStage() ? gs.strokeShapesCount : gs.fillShapesCount;
    seen_.painted = s == states->drawingFillState.get() && gs.fillPixelTotalCount > 0 ? gs.FillPercent() : -1;
}

std::string Autoplay::Progress() const {
    std::string where = seen_.state;
    if (seen_.count > 0 || seen_.index > 0)
        where += (seen_.inStrokes ? ", stroke " : ", region ") + std::to_string(seen_.index) + " of " + std::to_string(seen_.count);
    if (seen_.painted >= 0) where += ", " + std::to_string(int(100 * seen_.painted)) + " % painted";
    return where + "; " + std::to_string(seen_.frames) + " frames, " + std::to_string(int(seen_.gameTime)) + " s of game time";
}

void Autoplay::NoteStart() {
    const GameControl* control = GameControl::instance;
    const GameStageInfo& gs = control->gameStageInfo;
    stepsAtStart_ = gs.drawStage;
    const auto& resumed = LevelResume::lastRestored;
    if (!resumed || gs.drawStage == 0) return;
    picked = control->selectColors;  // the colours picked before are this robot's picks too
    std::string where = gs.InStrokeStage() ? "stroke " + std::to_string(gs.drawStage) + " of " + std::to_string(gs.strokeShapesCount)
                        : gs.FinishedDrawing() ? "the end, every region coloured"
                                               : "region " + std::to_string(gs.FillStageIndex()) + " of " + std::to_string(gs.fillShapesCount);
    std::cout << "autoplay: resumed picture " << resumed->svgId << " at " << where << " (" << resumed->StepsDone()
              << " strokes and regions done)" << std::endl;
}

void Autoplay::StopAsAsked() {
    Release();
    std::cout << "autoplay: stopped after " << quitAfter << " strokes and regions, as asked (" << Progress() << ")" << std::endl;
    done = true;
    exitCode = result = 0;
    Engine::Instance().Quit();
}

void Autoplay::GiveUp(const std::string& why) {
    Release();
    std::cout << "autoplay: " << why << " (" << Progress() << ")" << std::endl;
    done = true;
    exitCode = result = 1;
    Engine::Instance().Quit();
}

void Autoplay::OnDestroy() {
    if (done) return;
    done = true;
    exitCode = result = 1;
    std::cout << "autoplay: the run ended before the level was finished (" << Progress() << ")" << std::endl;
}

bool Autoplay::VerifyColors(std::string& report) const {
    GameControl* control = GameControl::instance;
    DrawingZone* zone = control->drawingZone;
    bool ok = control->selectColors.size() == zone->drawFillSprites.size() && picked.size() == control->selectColors.size();
    if (!ok) report += "regions " + std::to_string(zone->drawFillSprites.size()) + ", colours chosen " +
                       std::to_string(control->selectColors.size()) + ", picked " + std::to_string(picked.size()) + "; ";
    for (size_t k = 0; k < zone->drawFillSprites.size() && k < picked.size(); ++k) {
        SpriteRenderer* r = zone->drawFillSprites[k];
        const Sprite* s = r ? r->sprite.get() : nullptr;
        bool match = s && !s->mesh().colors.empty();
        if (match)
            for (Color32 c : s->mesh().colors)
                if (!(c == Color32(picked[k]))) {
                    match = false;
                    break;
                }
        if (!match) {
            ok = false;
            report += "region " + std::to_string(k) + " does not show its picked colour; ";
        }
    }
    return ok;
}

float Autoplay::FinishSeconds() const {
    // A second lets the closing animation settle; saved frames show all of the celebration.
    return 1.0f + std::max(framesDir.empty() ? 0.0f : celebrationSeconds, lingerSeconds);
}

void Autoplay::Finish() {
    Release();
    finishTimer_ += Time::deltaTime();
    if (finishTimer_ < FinishSeconds()) return;
    std::string report;
    bool ok = VerifyColors(report);
    if (!screenshotPath.empty() && !RenderSystem::Instance().Screenshot(screenshotPath)) ok = false;
    if (!pictureOutPath.empty() && !WriteFinishedPicture(*GameControl::instance->drawingZone, pictureOutPath)) {
        ok = false;
        report += "the picture could not be written to " + pictureOutPath + "; ";
    }
    RenderSystem::Instance().SetPaintFrames(true);
    std::cout << (ok ? "autoplay: level finished, every region shows its picked colour"
                     : "autoplay: level finished with faults: " + report)
              << std::endl;
    exitCode = ok ? 0 : 1;
    result = exitCode;
    done = true;
    Engine::Instance().Quit();
}
