#pragma once
// Painting one fill region with the chosen colour, by hand (the pencil moves with the finger
// like a cursor on a trackpad and leaves growing stamps; 90 % of the region shows the next-fill
// button) or automatically (while the finger is down the pencil walks the region's fill path,
// stamping as it goes, and the region ends by itself at the path's end). While the picture is
// zoomed the finger's movement is scaled down with the zoom (drawing/zoom_control.h).
//
// Units: pointer positions in half screen pixels, `pencilPos` in world units, stamps in
// fill-texture pixels (100 per world unit, texture centre at the world origin).
#include <deque>
#include <list>
#include <memory>
#include <vector>

#include "game/game_base_state.h"
#include "game/texture_filler.h"
#include "platform/core/vector2.h"
#include "platform/engine/task.h"
#include "shell/game_config.h"

class GameStateManager;
class Texture;

class GameStateDrawingFill final : public GameBaseState {
public:
    void EnterState() override;
    void UpdateState() override;
    void InputPressed() override;
    void InputReleased() override;
    void InputDelta(Vector2) override {}

    /// Ends the region: final colour, next region or (after 500 ms) the finished state.
    void FinishFill();
    Vector2 GetFillCompletedEffectPos(Vector2 pos) const;

    /// World position → fill-texture pixel: (R(100 x) + width / 2, R(100 y) + height / 2),
    /// R rounding halves to even.
    static Vector2Int WorldToTexturePixel(Vector2 world, int width, int height);

    float fillSpeed = 50;
    Vector2 lastPressPos;
    Vector2 nowPressPos;
    Vector2 pencilPos;
    std::deque<Vector2> tempDrawPath;
    std::shared_ptr<PixelFlags> pixels;
    GameStateManager* game = nullptr;
    std::shared_ptr<Texture> drawTexture;
    FillType fillType = FillType::手动涂色;
    std::list<TextureFiller> textureFillers;
    /// The region has been ended and the state is about to be left: a second next-fill press
    /// (the button comes back while late stamps still grow) must not end the next region.
    bool finishing = false;

private:
    bool heldByGesture_ = false;  // a zoom gesture took the fingers: no painting until a new press
    Task<void> FinishFillAsync();
    void UpdateHandFill();
    void UpdateSingleHandFill();
    void UpdateAutoFill();
    void MovePen(Vector2 v);
    void DrawPen();
    void CalculateTextureFill();
};
