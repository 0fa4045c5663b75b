#pragma once
// The game scene's view of the current level's picture: the five shape lists, one sprite
// renderer per shape, the fill textures and the camera-focus state.
//
// Frames and units:
//  - shapes, lengths and focus rectangles are in scene units (SVG user units, y down);
//  - the zone's children sit at its origin, and every shape sprite has its pivot at the SVG
//    origin, so all sprites line up in the picture's frame (scene point (x, y) is at
//    (x, -y) / SvgPixelsPerUnit in the zone's frame);
//  - fill textures have 100 pixels per world unit, centred on the world origin, and are
//    indexed with row 0 at the bottom.
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/affine2d.h"
#include "platform/core/color.h"
#include "platform/core/rect.h"
#include "platform/core/vector3.h"
#include "platform/core/vector2.h"
#include "platform/engine/component.h"
#include "platform/engine/task.h"
#include "platform/render/texture.h"
#include "platform/vector/tessellation_options.h"

class PointEffect;
class Sprite;
class SpriteMask;
class SpriteRenderer;
class Texture;
class Transform;
struct VectorScene;
struct VectorShape;
enum class PoolItemType;

using ShapeList = std::vector<std::shared_ptr<VectorShape>>;

class DrawingZone final : public Component {
public:
    void Update() override;
    // ---- level loading ------------------------------------------------------------------
    Task<bool> LoadLevel();
    /// Rebuilds every sprite and resets the stage for the picture already loaded.
    void InitDrawObjects();
    void ExitLevel() { inited = false; }
    bool Inited() const { return inited; }
    int GetDrawLevel() const { return level; }
    int GetDrawAtlas() const { return atlasId; }

    // ---- stroke stage -------------------------------------------------------------------
    /// Length of stroke `shapeOrder` from the list of `type` (0 preview, 1 traced, 2 traced
    /// with continuation); any other type throws std::invalid_argument.
    float GetDrawShapeLength(int shapeOrder, int type) const;
    Vector2 GetDrawShapePos(int shapeIndex, float pos0to1) const;
    Vector2 GetPreviewShapePos(int shapeIndex, float pos0to1) const;
    static Vector2 GetShapeWorldPosByProgress(const VectorShape& shape, float progress);
    void SetupSpritesForStrokeDrawingStage(int drawingStage);
    void UpdateStrokeDrawSprite(float drawnAmount, int drawStageIndex);
    void UpdateStrokeDrawFinishedSprite(float drawnAmount, int drawStageIndex);
    void ContinueFillDrawSprite(int drawStageIndex, Vector2 direction, float dist);
    PointEffect* CreatePointEffect(PoolItemType type, Vector2 position);
    void ShowEndLineSprite();
    void HideEndLineSprite();
    Vector2 GetDrawCompletedEffectPos() const;
    void RestorePointEffects();
    void RestoreAllPointEffect();
    void HideOtherShapes();
    void ShowOtherShapes();
    void CameraFocuseOnStroke(int stageIndex);
    void RevokeCurrentStep();

    // ---- fill textures ------------------------------------------------------------------
    void InitFillGrayTexture();
    void ClearFillDrawTexture();
    void SetFillGrayTexture();
    void SetFillPreviewSprite(int fillStageIndex);
    void SetMaskSprite(int drawStageIndex);
    void SetHandFillTextureData();
    void SetFinalFillSprite(int fillStageIndex, Color color);
    Color GetCurrentRightColor() const;
    std::vector<Vector2> GetFillPathPosList() const;
    void PlayCompletedAni();
    static Vector3 RotateRound(Vector3 position, Vector3 center, Vector3 axis, float angle);

    // ---- scene-set ----------------------------------------------------------------------
    Transform* shapesParentObject = nullptr;
    Transform* previewStrokeShapesParentObject = nullptr;
    Transform* drawStrokeShapesParentObject = nullptr;
    Transform* drawFillShapesParentObject = nullptr;
    Transform* otherStrokeShapesParentObject = nullptr;
    Transform* otherFillShapesParentObject = nullptr;
    SpriteRenderer* fillDrawSprite = nullptr;
    SpriteMask* fillDrawMask = nullptr;
    SpriteRenderer* fillDrawEffect = nullptr;
    float previewStrokeWidth = 6;
    float previewStrokeFillLength = 14;
    float previewStrokeEmptyLength = 12;
    Color previewStrokeColor{0.55f, 0.55f, 0.6f, 1};
    float drawStrokeWidth = 9;
    Color drawStrokeColor{0.12f, 0.12f, 0.14f, 1};
    float fillStrokeWidth = 60;
    float stepDistance = 4;
    float maxCordDeviation = 0.5f;
    float maxTanAngleDeviation = 0.1f;
    float samplingStepSize = 0.01f;
    float svgPixelsPerUnit = 100;

    // ---- level state --------------------------------------------------------------------
    std::string headName;
    ShapeList previewStrokeShapes;  // the same list as drawStrokeShapes
    ShapeList drawStrokeShapes;
    ShapeList drawWithContinueStrokeShapes;
    ShapeList fillShapes;
    ShapeList otherStrokeShapes;
    ShapeList otherFillShapes;
    ShapeList fillPathShapes;
    std::vector<SpriteRenderer*> previewStrokeSprites;
    std::vector<SpriteRenderer*> drawStrokeSprites;
    std::vector<SpriteRenderer*> drawFillSprites;
    std::vector<SpriteRenderer*> otherStrokeSprites;
    std::vector<SpriteRenderer*> otherFillSprites;
    std::vector<std::vector<Color>> fillColors;
    PointEffect* startLinePointEffect = nullptr;
    PointEffect* endLinePointEffect = nullptr;
    static inline Affine2D originalSceneMatrix;
    static inline TessellationOptions TesselationOptions;
    int atlasId = 0;
    int level = 0;
    bool inited = false;
    /// Why the last level load failed (empty while loading or after a load that worked).
    std::string loadError;
    std::vector<Rect> drawRects;
    Rect totalRect;
    Rect cameraFocuseRect;
    std::shared_ptr<Texture> drawFillTexture;
    std::shared_ptr<Texture> fillGrayTexture;
    std::shared_ptr<std::vector<uint8_t>> fillPixelArray = std::make_shared<std::vector<uint8_t>>();

    /// Extra space around the picture in the fill textures, in pixels.
    static constexpr float kTexturePadding = 200;

private:
    TessellationOptions Options() const;
    // The fill textures are made once a level and reused from region to region, so that a
    // new region uploads and repaints only what the last one changed: two work textures taken
    // in turn (a stamp still growing keeps painting the one its region used) and one kept
    // transparent for between regions.
    struct FillWork {
        std::shared_ptr<Texture> texture;
        std::shared_ptr<const Texture> source;  // the gray texture it is a copy of
        uint64_t sourceVersion = 0;             // and that texture's version then
    };
    FillWork fillWork_[2];
    int fillWorkNext_ = 0;
    static std::shared_ptr<Texture> WorkCopyOf(const Texture& gray);
    // The hand fill's region masks, two taken in turn like the work textures, and the texture
    // a region's shape is drawn in to be read.
    struct RegionMask {
        std::shared_ptr<std::vector<uint8_t>> flags;
        PixelRect marked;  // a box holding every mark of its last region
    };
    RegionMask regionMasks_[2];
    int regionMaskNext_ = 0;
    std::shared_ptr<Texture> maskScratch_;
    // The work textures (and the hand fill's masks) are made in the background while the
    // strokes are traced, rather than on the first frames of the first two regions; they start
    // some frames after the level is shown, since work done meanwhile slows down the frame that
    // shows it. (The page has no threads: there each is made when its region first needs it.)
    struct PreparedFill {
        std::shared_ptr<Texture> work[2];
        std::shared_ptr<Texture> shapeTarget;                 // with the masks, for the hand fill
        std::shared_ptr<std::vector<uint8_t>> masks[2];
    };
    static constexpr int kFramesBeforePreparing = 20;
    static constexpr size_t kMostPixelsMadeAhead = 2048 * 2048;  // 16 MB a texture
    int fillPrepareIn_ = 0;
    std::future<PreparedFill> fillPrepared_;
    void StartPreparingFill();
    /// Takes what the background made into the work textures and masks that have none yet.
    void TakePreparedFill();
    std::shared_ptr<Texture> clearFillTexture_;
    uint64_t clearFillVersion_ = 0;
    void LoadLevelData();
    Task<bool> LoadGameStageInfo();
    Task<std::shared_ptr<VectorScene>> InitSceneInfo();
    std::vector<std::vector<Color>> GetFillColorInfo();
    void InitCameraFouseRests();
    void InitPreviewStrokeSprites();
    void InitDrawStrokeSprites();
    void InitFillSprites();
    void InitOtherStrokeSprites();
    void InitOtherFillSprites();
    std::vector<SpriteRenderer*> SetSpriteShapes(PoolItemType type, Transform* parent, int shapeCount);
    void ResetStage();
    std::shared_ptr<Sprite> maskSprite_;
    std::vector<float> drawDashes_;  // the traced stroke's dash array, kept between steps
};
