#pragma once
// The level controller of the game scene: starts the first level or the album screen, loads
// and replays levels, arms each stroke, advances its drawn length while the finger is down,
// judges its end (and whether it ended perfectly) and closes each fill region.
// Lengths are in scene units (SVG user units); positions handed to the pencil are in its
// local frame (world units relative to the pencil's parent).
#include <vector>

#include "game/game_stage_info.h"
#include "game/multicast_action.h"
#include "platform/core/color.h"
#include "platform/core/vector2.h"
#include "platform/engine/component.h"
#include "platform/engine/task.h"

class DrawingZone;

class GameControl final : public Component {
public:
    static inline GameControl* instance = nullptr;
    static GameControl* GetInstance() { return instance; }

    Task<bool> LoadLevel();
    void ResetLevel();
    void OnClickRevoke();
    void StartDraw();
    void AddStrokeLineDraw();
    bool TryEndDraw();
    Task<bool> NextStrokeStage();
    void FinishFillStage();
    /// The picture is finished: it joins the gallery in the colours chosen, and its saved
    /// progress goes.
    void RecordFinishedPicture();
    std::vector<Color> GetFillStageColors() const;
    bool CanEndDraw() const;

    /// Drawing speed in scene units per second of game time for the current stroke.
    float DrawSpeed() const;

    /// Continuation length past a stroke's end when continuation is on.
    static constexpr float kContinueLength = 200.0f;
    /// A release this close to a stroke's own end (either side) snaps it complete.
    static constexpr float kSnapDistance = 50.0f;

    float continueLineLength = 0;
    DrawingZone* drawingZone = nullptr;
    GameStageInfo gameStageInfo;
    std::vector<Color> selectColors;
    bool canDraw = false;
    MulticastAction StrokeDrawStarted;
    MulticastAction StrokeDrawStopped;
    Vector2 prevDrawShapePos;
    bool continuedOnThisShape = false;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void EndStrokeLineDraw(bool perfect);
};
