#include "app/autoplay.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>

#include "drawing/drawing_zone.h"
#include "game/game_control.h"
#include "game/game_state_manager.h"
#include "game/gaming_panel.h"
#include "game/pencil.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/ui/rect_transform.h"
#include "platform/uikit/panel_transition.h"
#include "services/promo/matrix_manager.h"
#include "shell/game_config.h"
#include "shell/ui_manager.h"

namespace {
GameStateManager* States() { return GameStateManager::instance; }
GamingPanel* Panel() { return UIManager::instance ? UIManager::instance->gamingPanel : nullptr; }
bool Is(const GameBaseState* s) { return States() && States()->currentState == s; }
bool NearlyEqual(Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.003f && std::fabs(a.g - b.g) < 0.003f && std::fabs(a.b - b.b) < 0.003f;
}
}  // namespace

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
    if (!loadChosenPicture || !GameControl::instance) return;
    if (UIManager::instance) UIManager::instance->HideAtlasSelectPanel();
    load_ = GameControl::instance->LoadLevel();
}

void Autoplay::Update() {
    if (done) return;
    ++frameNumber_;
    // Only the frames that are looked at get painted: a screenshot reads the frame painted at
    // the end of the previous one.
    if (!framesDir.empty() && frameNumber_ % frameEvery == 0) {
        std::filesystem::create_directories(framesDir);
        char name[32];
        std::snprintf(name, sizeof name, "/frame%05d.png", frameNumber_);
        RenderSystem::Instance().Screenshot(framesDir + name);
    }
    if (!paintEveryFrame) {
        bool finishing = States() && Is(States()->finishedState.get()) && finishTimer_ > 0.8f;
        RenderSystem::Instance().SetPaintFrames(finishing || (!framesDir.empty() && (frameNumber_ + 1) % frameEvery == 0));
    }
    if (load_.IsFaulted()) {
        std::cout << "autoplay: the picture could not be loaded" << std::endl;
        done = true;
        exitCode = result = 1;
        Engine::Instance().Quit();
        return;
    }
    if (Time::time() > timeLimitSeconds) {
        Debug::LogError("autoplay: the level did not finish within " + std::to_string(int(timeLimitSeconds)) + " s");
        done = true;
        exitCode = result = 1;
        Engine::Instance().Quit();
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
    // A panel that pops up over the game (the promoted apps) is closed, as a player would.
    if (auto* promo = GameObject::FindObjectOfType<MatrixPanel>()) {
        auto* transition = promo->gameObject()->GetComponent<PanelTransition>();
        Transform* close = promo->transform()->Find("BG/Close");
        if (close && !(transition && transition->hiding())) {
            Click(close->gameObject());
            waitFrames_ = 3;
            return;
        }
    }
    // On the album screen a player taps the first album of the list.
    if (UIManager::instance && UIManager::instance->atlasSelectPanel &&
        UIManager::instance->atlasSelectPanel->activeInHierarchy()) {
        Transform* content = UIManager::instance->atlasSelectPanel->transform()->Find("Content");
        for (int i = 0; content && i < content->childCount(); ++i)
            if (content->GetChild(i)->gameObject()->activeSelf()) {
                Click(content->GetChild(i)->gameObject());
                waitFrames_ = 3;
                return;
            }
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
    int choice = (picked.size() % 2 == 0 || count < 2) ? own : (own + 1) % count;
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

void Autoplay::Finish() {
    Release();
    finishTimer_ += Time::deltaTime();
    if (finishTimer_ < 1.0f) return;  // let the closing animation settle
    if (!framesDir.empty() && finishTimer_ < 1.0f + celebrationSeconds) return;  // the frames show all of it
    std::string report;
    bool ok = VerifyColors(report);
    if (!screenshotPath.empty() && !RenderSystem::Instance().Screenshot(screenshotPath)) ok = false;
    RenderSystem::Instance().SetPaintFrames(true);
    std::cout << (ok ? "autoplay: level finished, every region shows its picked colour"
                     : "autoplay: level finished with faults: " + report)
              << std::endl;
    exitCode = ok ? 0 : 1;
    result = exitCode;
    done = true;
    Engine::Instance().Quit();
}
