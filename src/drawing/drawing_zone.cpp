/*
 * Takes a vector picture from loading to the closing animation of a tracing and colouring level.
 * LoadLevel picks the picture, splits it into lists of strokes, regions and extras, and gives the
 * drawn shapes pooled sprite renderers. During play the shared stage state holds one running stage
 * number, strokes first and then regions, and the methods here take an index into one of those two
 * groups. Tracing rebuilds a dashed line sprite as the drawn length grows; colouring works on a
 * copy of a gray texture, with a region mask for the hand fill. The two work textures and two
 * region masks are used in turn, and where threads are available they are prepared on a background
 * thread that hands them over through a future.
 */
#include "drawing/drawing_zone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <future>
#include <stdexcept>
#include <string>

#include "data/global_data_manager.h"
#include "data/level_manager.h"
#include "drawing/camera_control.h"
#include "drawing/drawing_sprite_factory.h"
#include "drawing/file_io.h"
#include "drawing/point_effect.h"
#include "drawing/play_link.h"
#include "drawing/pool_manager.h"
#include "drawing/position_converter.h"
#include "drawing/shape_utils.h"
#include "platform/core/hex.h"
#include "platform/core/log.h"
#include "platform/core/string_format.h"
#include "platform/core/math.h"
#include "platform/engine/game_object.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "platform/tween/tween.h"
#include "platform/vector/vector_geometry.h"
#include "platform/vector/vector_scene.h"
#include "platform/vector/vector_sprite_builder.h"
#include "services/analytics/i_buried_point.h"
#include "shell/game_config.h"
#include "shell/ui_manager.h"

namespace {
// Path length of a shape's first contour; a closed outline counts its closing side.
float ContourLength(const VectorShape& shape, float precision) {
    if (shape.contours.empty()) return 0;
    return VectorGeometry::SegmentsLength(shape.contours[0].segments, shape.contours[0].closed, precision);
}
// Whether `index` names an element of `list`; otherwise one logged line and false, so that an
// action arriving when it has no meaning does nothing.
template <class T>
bool InRange(const std::vector<T>& list, int index, const char* what) {
    if (index >= 0 && size_t(index) < list.size()) return true;
    Debug::LogWarning(std::string(what) + ": no " + std::to_string(index) + " among " + std::to_string(list.size()));
    return false;
}
// Returns a reference to the stage state that PlayLink holds, so a write through it is seen by the
// other users of that state.
GameStageInfo& Stage() { return PlayLink::Stage(); }
// Gives null when the shape has no fill or a fill of another kind; the callers here turn that into
// an exception, since they need a plain colour.
const SolidFill* AsSolid(const VectorShape& shape) { return dynamic_cast<const SolidFill*>(shape.fill.get()); }
void SetAlpha(SpriteRenderer* r, float a) {
    if (!r) return;
    Color c = r->color;
    c.a = a;
    r->color = c;
}
}  // namespace

TessellationOptions DrawingZone::Options() const {
    TessellationOptions o;
    o.stepDistance = stepDistance;
    o.maxCordDeviation = maxCordDeviation;
    o.maxTanAngleDeviation = maxTanAngleDeviation;
    o.samplingStepSize = samplingStepSize;
    return o;
}

// ---- level loading -----------------------------------------------------------------------

Task<bool> DrawingZone::LoadLevel() {
    // Cleared before the first step, so a reload of a playing level also counts as not ready until
    // the end of this method.
    inited = false;
    loadError.clear();
    // The level plays only once everything is built: a picture that fails half-way leaves the
    // state machine idle instead of running on half-built lists.
    try {
        // The order matters: LoadLevelData settles the picture id, LoadGameStageInfo reads that id
        // and fills the shape lists, and InitDrawObjects builds sprites from those lists.
        LoadLevelData();
        co_await LoadGameStageInfo();
        InitDrawObjects();
        ShapeUtils::SetDrawingSize(*Stage().sceneInfo);
        InitFillGrayTexture();
    } catch (const std::exception& e) {
        inited = false;
        loadError = e.what();
        // The text is kept in loadError and the exception still travels on, so whoever awaits the
        // task learns of the failure too.
        throw;
    }
    inited = true;
    co_return true;
}

// Leaves the id of the picture to play in config->svgFileId in both cases. With the lock switch
// on, the id already there is used; otherwise it is looked up from the current atlas and level and
// written there, so later steps read one place.
void DrawingZone::LoadLevelData() {
    PlayLink::ResetBubble();
    GameConfig* config = GameConfig::Instance();
    if (config->lockSvgSwitch) {
        PlayLink::SetSvgTitle(config->svgFileId);
    } else {
        LevelManager* levels = LevelManager::instance;
        atlasId = levels->GetCurrentAtlas();
        level = levels->GetAtlasCurrentLevel(atlasId);
        Debug::Log("开始加载图集" + std::to_string(atlasId) + "关卡" + std::to_string(level));
        config->svgFileId = levels->GetSvgIdByLevel(atlasId, level);
        PlayLink::SetLevelTitle(level);
        IBuriedPoint::Event("activity_start", AnalyticsParams{{"game_name", "level"},
                                                              {"activity_step_old", level},
                                                              {"activity_step_old2", atlasId},
                                                              {"_duration", GlobalDataManager::Instance()->GetTotalGameTime()}});
    }
    PlayLink::ShowTapGuide();
}

// The tessellation options and the pixel scale are set before the scene is awaited, because
// InitSceneInfo already converts the picture's centre to world units.
Task<bool> DrawingZone::LoadGameStageInfo() {
    TesselationOptions = Options();
    PositionConverter::SvgPixelsPerUnit = svgPixelsPerUnit;
    std::shared_ptr<VectorScene> scene = co_await InitSceneInfo();
    Debug::Log("SVG数据：主线条数" + std::to_string(drawStrokeShapes.size()) + "，主填充数" +
               std::to_string(fillShapes.size()) + "，多余线条数" + std::to_string(otherStrokeShapes.size()) +
               "，多余填充数" + std::to_string(otherFillShapes.size()) + "，填充路径数" +
               std::to_string(fillPathShapes.size()));
    auto colours = GetFillColorInfo();
    // The stage state learns both counts because drawStage runs through both groups. With 5
    // strokes and 3 regions, stages 0 to 4 are strokes and 5 to 7 are regions.
    Stage().Init(scene, int(drawStrokeShapes.size()), int(colours.size()));
    InitCameraFouseRests();
    co_return true;
}

// Loads the scene, refuses a faulty one, centres the zone on it and sorts its shapes into the five
// lists. A load error is logged and rethrown, so nothing after the await runs without a scene.
Task<std::shared_ptr<VectorScene>> DrawingZone::InitSceneInfo() {
    int svgId = GameConfig::Instance()->svgFileId;
    std::string name = std::to_string(svgId);
    std::shared_ptr<VectorScene> scene;
    try {
        scene = co_await FileIO::GetVectorSceneInfoFromStreamingAssets(name);
    } catch (const std::exception& e) {
        Debug::LogError("找不到Svg文件:id" + std::to_string(svgId) + "   o(╥﹏╥)o");
        throw;
    }
    Debug::Log("svg id:" + name);
    // A picture that breaks the level conventions is refused before anything is built from it.
    if (auto faults = ShapeUtils::FindPictureFaults(*scene); !faults.empty())
        throw std::runtime_error("picture " + name + " cannot be played: " + faults.front());

    Rect bounds = VectorGeometry::ApproximateSceneNodeBounds(*scene->root);
    originalSceneMatrix = scene->root->transform;
    Vector2 centre = PositionConverter::GetWorldCenterPos(bounds);
    // Shifts the zone so that the picture's centre lands at (0, 0.5) in the world. A centre of (3,
    // -2) gives the position (-3, 2.5).
    transform()->SetPosition({0 - centre.x, 0.5f - centre.y, 0});
    if (fillDrawSprite) {
        // The fill sprite gets the opposite offset, which cancels the zone's shift.
        // SetHandFillTextureData reads this local position again to line up the region mask with
        // the texture, so the two must change together.
        Vector3 own = transform()->localPosition();
        fillDrawSprite->transform()->SetLocalPosition({-own.x, -own.y, -own.z});
    }
    ShapeUtils::SeparateStrokeAndFill(*scene, drawStrokeShapes, fillShapes, otherStrokeShapes, otherFillShapes,
                                      fillPathShapes);
    // Copies the list of pointers, not the shapes: preview and drawn strokes refer to the same
    // outlines, and changing one in place would change both.
    previewStrokeShapes = drawStrokeShapes;
    // The renderer lists are sized with null entries here, because the Init…Sprites methods below
    // assign into them by index and do not append.
    previewStrokeSprites.assign(drawStrokeShapes.size(), nullptr);
    drawStrokeSprites.assign(drawStrokeShapes.size(), nullptr);
    drawFillSprites.assign(fillShapes.size(), nullptr);
    otherStrokeSprites.assign(otherStrokeShapes.size(), nullptr);
    otherFillSprites.assign(otherFillShapes.size(), nullptr);
    co_return scene;
}

// Builds one list of selectable colours per region, in the order of fillShapes. A region without a
// solid fill throws, which makes the whole load fail before any sprite is made.
std::vector<std::vector<Color>> DrawingZone::GetFillColorInfo() {
    std::vector<std::vector<Color>> lists;
    int svgId = GameConfig::Instance()->svgFileId;
    for (size_t k = 0; k < fillShapes.size(); ++k) {
        const SolidFill* solid = AsSolid(*fillShapes[k]);
        if (!solid) throw std::runtime_error("fill region " + std::to_string(k) + " has no solid colour");
        Debug::Log(HexRGBA(Color32(solid->color)));
        lists.push_back(PlayLink::FillSelectColors(svgId, int(k), solid->color));
    }
    fillColors = lists;
    return lists;
}

void DrawingZone::InitCameraFouseRests() {
    // A rectangle of width 0 means "not worked out yet" to CameraFocuseOnStroke, so this empties
    // its cache for the new picture.
    drawRects.assign(drawStrokeShapes.size(), Rect{});
    cameraFocuseRect = Rect{};
}

// Brings the parent to exactly shapeCount pooled children and returns their renderers in child
// order. Both loops read childCount afresh on each pass, so they end only because the pool takes
// objects out of the parent or puts them into it.
std::vector<SpriteRenderer*> DrawingZone::SetSpriteShapes(PoolItemType type, Transform* parent, int shapeCount) {
    PoolManager* pools = PoolManager::GetInstance();
    while (parent->childCount() > shapeCount) pools->RestoreItem(type, parent->GetChild(0)->gameObject());
    while (parent->childCount() < shapeCount) pools->GetItem(type, parent);
    std::vector<SpriteRenderer*> renderers;
    for (int i = 0; i < parent->childCount(); ++i) {
        Transform* child = parent->GetChild(i);
        auto* r = child->gameObject()->GetComponent<SpriteRenderer>();
        // Pooled objects may still carry the picture and placement of their last use, so sprite,
        // position, scale and rotation are reset before anything new is shown.
        if (r) r->sprite = nullptr;
        child->SetLocalPosition({0, 0, 0});
        child->SetLocalScale({1, 1, 1});
        child->SetLocalEulerAngles({0, 0, 0});
        child->gameObject()->SetActive(true);
        renderers.push_back(r);
    }
    return renderers;
}

// Builds the dashed guide lines once, all hidden. SetupSpritesForStrokeDrawingStage shows the one
// for the current stroke and hides the one before it.
void DrawingZone::InitPreviewStrokeSprites() {
    auto renderers = SetSpriteShapes(PoolItemType::普通形状, previewStrokeShapesParentObject, int(drawStrokeShapes.size()));
    auto dashes = ShapeUtils::CreateStrokeArray(previewStrokeFillLength, previewStrokeEmptyLength);
    for (size_t i = 0; i < renderers.size(); ++i) {
        SpriteRenderer* r = renderers[i];
        previewStrokeSprites[i] = r;
        r->sprite = DrawingSpriteFactory::CreateLineSprite(previewStrokeShapes[i], dashes, previewStrokeWidth,
                                                           previewStrokeColor);
        // Sorting orders used here: regions 0, guide lines and extra fills 1, drawn strokes and
        // extra strokes 2. Lines therefore stay visible above the colours.
        r->sortingOrder = 1;
        r->SetEnabled(false);
    }
}

// The renderers stay without a sprite at this point, since SetSpriteShapes cleared it; the first
// UpdateStrokeDrawSprite of a stage supplies one.
void DrawingZone::InitDrawStrokeSprites() {
    auto renderers = SetSpriteShapes(PoolItemType::普通形状, drawStrokeShapesParentObject, int(drawStrokeShapes.size()));
    for (size_t i = 0; i < renderers.size(); ++i) {
        drawStrokeSprites[i] = renderers[i];
        renderers[i]->sortingOrder = 2;
        renderers[i]->SetEnabled(false);
    }
}

void DrawingZone::InitFillSprites() {
    auto renderers = SetSpriteShapes(PoolItemType::普通形状, drawFillShapesParentObject, int(fillShapes.size()));
    // The lists run from the last element to the first; the sprites are stacked in document
    // order so that a region later in the picture covers an earlier one, as the author drew it.
    std::reverse(renderers.begin(), renderers.end());
    for (size_t i = 0; i < renderers.size(); ++i) {
        // After the reversal, region i belongs to the child counted from the end: with three
        // regions, region 0 gets child 2 and region 2 gets child 0. Use this list to find a
        // region's renderer, not the child index.
        drawFillSprites[i] = renderers[i];
        renderers[i]->sortingOrder = 0;
        renderers[i]->SetEnabled(false);
    }
}

void DrawingZone::InitOtherStrokeSprites() {
    auto renderers = SetSpriteShapes(PoolItemType::多余形状, otherStrokeShapesParentObject, int(otherStrokeShapes.size()));
    std::reverse(renderers.begin(), renderers.end());  // document order, as for the regions
    for (size_t i = 0; i < renderers.size(); ++i) {
        const auto& shape = otherStrokeShapes[i];
        // The whole contour length is used as one dash, followed by a gap of 100000, so the dash
        // pattern shows an unbroken line.
        float length = ContourLength(*shape, 0.01f);
        SpriteRenderer* r = renderers[i];
        otherStrokeSprites[i] = r;
        // The style stores half the thickness, so it is doubled for the line width: 1.5 becomes 3.
        const StrokeStyle& stroke = *shape->stroke;
        r->sprite = DrawingSpriteFactory::CreateLineSprite(shape, {length, 100000.0f}, 2 * stroke.halfThickness,
                                                           stroke.color);
        r->sortingOrder = 2;
        // The sprite carries the stroke's colour; the renderer only fades it in (a tint of the
        // colour itself would darken it).
        r->color = {1, 1, 1, 0};
    }
}

// Extra fills are built in their own colour at full strength but start with a renderer alpha of 0;
// ShowOtherShapes later fades that alpha to 1.
void DrawingZone::InitOtherFillSprites() {
    auto renderers = SetSpriteShapes(PoolItemType::多余形状, otherFillShapesParentObject, int(otherFillShapes.size()));
    std::reverse(renderers.begin(), renderers.end());  // document order, as for the regions
    for (size_t i = 0; i < renderers.size(); ++i) {
        const auto& shape = otherFillShapes[i];
        SpriteRenderer* r = renderers[i];
        otherFillSprites[i] = r;
        const SolidFill* solid = AsSolid(*shape);
        if (!solid) throw std::runtime_error("extra fill " + std::to_string(i) + " has no solid colour");
        r->sprite = DrawingSpriteFactory::CreateSprite(shape, DrawingSpriteFactory::CreateSolidFill(solid->color, 1), nullptr);
        r->sortingOrder = 1;
        SetAlpha(r, 0);
    }
}

// Needs the shape lists of InitSceneInfo. It builds the sprites, then a separate list of stroke
// shapes that may be extended while tracing, and finally resets effects, timer, interface and
// stage state for a fresh start.
void DrawingZone::InitDrawObjects() {
    InitPreviewStrokeSprites();
    InitDrawStrokeSprites();
    InitFillSprites();
    InitOtherStrokeSprites();
    InitOtherFillSprites();
    drawWithContinueStrokeShapes = ShapeUtils::CreateDrawShapes(drawStrokeShapes);
    RestorePointEffects();
    ClearFillDrawTexture();
    GlobalDataManager::Instance()->ResetLevelGameTime();
    if (UIManager::instance) UIManager::instance->ResetGameUI();
    ResetStage();
    Stage().Reset();
    PlayLink::ClearState();
}

void DrawingZone::ResetStage() {
    if (shapesParentObject) {
        // Running tweens are stopped first; a completion animation still under way would otherwise
        // overwrite the values set below on its next step.
        Tweens::Kill(shapesParentObject);
        shapesParentObject->SetLocalScale({1, 1, 1});
        shapesParentObject->SetLocalEulerAngles({0, 0, 0});
        shapesParentObject->SetLocalPosition({0, 0, 0});
    }
    totalRect = Rect{};
    cameraFocuseRect = Rect{};
}

// ---- stroke stage ------------------------------------------------------------------------

float DrawingZone::GetDrawShapeLength(int shapeOrder, int type) const {
    const ShapeList* list = nullptr;
    switch (type) {
        case 0: list = &previewStrokeShapes; break;
        case 1: list = &drawStrokeShapes; break;
        case 2: list = &drawWithContinueStrokeShapes; break;
        default: throw std::invalid_argument("GetDrawShapeLength: unknown list type " + std::to_string(type));
    }
    // A closed outline is traced round to its start: its closing side counts.
    return ContourLength(*list->at(size_t(shapeOrder)), 0.01f);
}

// Turns a fraction of the stroke into a distance along it: 0.25 of a stroke 240 long asks for the
// point at 60. The length is that of the extended shape, so the same fraction moves when the
// stroke has been extended.
Vector2 DrawingZone::GetDrawShapePos(int shapeIndex, float pos0to1) const {
    return ShapeUtils::EvalShape(*drawWithContinueStrokeShapes.at(size_t(shapeIndex)),
                                 GetDrawShapeLength(shapeIndex, 2) * pos0to1);
}

Vector2 DrawingZone::GetPreviewShapePos(int shapeIndex, float pos0to1) const {
    return ShapeUtils::EvalShape(*previewStrokeShapes.at(size_t(shapeIndex)), GetDrawShapeLength(shapeIndex, 0) * pos0to1);
}

// Here progress is a distance along the path in picture units, not a fraction from 0 to 1;
// GetFillPathPosList passes it distances in steps of 20.
Vector2 DrawingZone::GetShapeWorldPosByProgress(const VectorShape& shape, float progress) {
    return PositionConverter::VectorPosToWorldPos(ShapeUtils::EvalShape(shape, progress));
}

// Prepares stroke drawingStage for tracing and does nothing while the colour choice is showing.
// The guide of the stroke before is hidden, but its drawn line stays.
void DrawingZone::SetupSpritesForStrokeDrawingStage(int drawingStage) {
    if (PlayLink::IsColorSelectShowing()) return;
    if (!InRange(drawStrokeSprites, drawingStage, "SetupSpritesForStrokeDrawingStage")) return;
    if (drawingStage > 0) previewStrokeSprites[size_t(drawingStage - 1)]->SetEnabled(false);
    previewStrokeSprites[size_t(drawingStage)]->SetEnabled(true);
    drawStrokeSprites[size_t(drawingStage)]->SetEnabled(true);
    // Starts the line at length 0; this also replaces what an undone attempt left or removed in
    // this renderer.
    UpdateStrokeDrawSprite(0, drawingStage);
    Vector2 start = PositionConverter::VectorPosToWorldPos(GetPreviewShapePos(drawingStage, 0));
    Vector2 end = PositionConverter::VectorPosToWorldPos(GetPreviewShapePos(drawingStage, 1));
    // Both effects come out of the pool inactive. Only the start mark is shown now; the end mark
    // waits for ShowEndLineSprite.
    startLinePointEffect = CreatePointEffect(PoolItemType::画线起点特效, start);
    endLinePointEffect = CreatePointEffect(PoolItemType::画线终点特效, end);
    if (startLinePointEffect) startLinePointEffect->Show();
}

// Shows the first drawnAmount units of the stroke by making them a single dash: with 80, the line
// runs from 0 to 80 and the gap of 100000 hides the rest. It uses the extended shape, so what
// ContinueFillDrawSprite added is drawn as well.
void DrawingZone::UpdateStrokeDrawSprite(float drawnAmount, int drawStageIndex) {
    if (!InRange(drawStrokeSprites, drawStageIndex, "UpdateStrokeDrawSprite")) return;
    // Rebuilt every step while the finger is down: in place, into the arrays of the last one.
    drawDashes_.assign({drawnAmount, 100000.0f});
    DrawingSpriteFactory::RebuildLineSprite(drawStrokeSprites[size_t(drawStageIndex)]->sprite,
                                            drawWithContinueStrokeShapes[size_t(drawStageIndex)], drawDashes_,
                                            drawStrokeWidth, drawStrokeColor);
}

// Same dash method as UpdateStrokeDrawSprite, but on the original outline, so the finished line no
// longer shows extensions made while tracing.
void DrawingZone::UpdateStrokeDrawFinishedSprite(float drawnAmount, int drawStageIndex) {
    if (!InRange(drawStrokeSprites, drawStageIndex, "UpdateStrokeDrawFinishedSprite")) return;
    drawDashes_.assign({drawnAmount, 100000.0f});
    DrawingSpriteFactory::RebuildLineSprite(drawStrokeSprites[size_t(drawStageIndex)]->sprite,
                                            drawStrokeShapes[size_t(drawStageIndex)], drawDashes_, drawStrokeWidth,
                                            drawStrokeColor);
}

// Replaces the entry in the working list only. drawStrokeShapes keeps the original, from which
// RevokeCurrentStep makes a new copy.
void DrawingZone::ContinueFillDrawSprite(int drawStageIndex, Vector2 direction, float dist) {
    if (!InRange(drawWithContinueStrokeShapes, drawStageIndex, "ContinueFillDrawSprite")) return;
    auto& shape = drawWithContinueStrokeShapes[size_t(drawStageIndex)];
    shape = ShapeUtils::ContinueShape(shape, direction, dist);
}

// Hangs the pooled effect under the zone's first child and returns it inactive. The result is null
// when the zone has no child or the item lacks the component, so callers must check it.
PointEffect* DrawingZone::CreatePointEffect(PoolItemType type, Vector2 position) {
    if (transform()->childCount() == 0) return nullptr;
    GameObject* item = PoolManager::GetInstance()->GetItem(type, transform()->GetChild(0));
    item->transform()->SetLocalPosition({position.x, position.y, 0});
    item->transform()->SetLocalScale({0.4f, 0.4f, 0.4f});
    item->SetActive(false);
    return item->GetComponent<PointEffect>();
}

void DrawingZone::ShowEndLineSprite() {
    if (startLinePointEffect) {
        startLinePointEffect->Hide();
        // The pointer is dropped once the effect is hidden, so RestorePointEffects will not act on
        // it again.
        startLinePointEffect = nullptr;
    }
    if (endLinePointEffect) endLinePointEffect->Show();
}

void DrawingZone::HideEndLineSprite() {
    if (endLinePointEffect) {
        endLinePointEffect->Hide();
        endLinePointEffect = nullptr;
    }
}

// Must be asked before HideEndLineSprite, which drops the end effect; after that the answer is (0,
// 0).
Vector2 DrawingZone::GetDrawCompletedEffectPos() const {
    if (!endLinePointEffect) return {0, 0};
    Vector3 p = endLinePointEffect->transform()->position();
    return {p.x, p.y};
}

void DrawingZone::RestorePointEffects() {
    if (startLinePointEffect) startLinePointEffect->Restore();
    if (endLinePointEffect) endLinePointEffect->Restore();
}

// Searches the children instead of using the two stored pointers, so it also reaches effects this
// class has already let go of.
void DrawingZone::RestoreAllPointEffect() {
    for (PointEffect* e : gameObject()->GetComponentsInChildren<PointEffect>(false)) e->Restore();
}

void DrawingZone::HideOtherShapes() {
    for (SpriteRenderer* r : otherStrokeSprites) SetAlpha(r, 0);
    for (SpriteRenderer* r : otherFillSprites) SetAlpha(r, 0);
}

// Fades the extra lines and fills in over half a second and moves the camera back to the whole
// picture.
void DrawingZone::ShowOtherShapes() {
    for (SpriteRenderer* r : otherStrokeSprites)
        if (r) Tweens::DOFade(r, 1.0f, 0.5f);
    for (SpriteRenderer* r : otherFillSprites)
        if (r) Tweens::DOFade(r, 1.0f, 0.5f);
    CameraFocuseOnStroke(-1);
}

// Frames the strokes reached so far: the view rectangle grows to take in the current stroke and is
// stored per stage. Coming back to a stage reuses its stored rectangle. The index -1 asks for the
// whole picture.
void DrawingZone::CameraFocuseOnStroke(int stageIndex) {
    CameraControl* camera = CameraControl::instance;
    if (stageIndex == -1) {
        Rect rect = VectorGeometry::ApproximateSceneNodeBounds(*Stage().sceneInfo->root);
        if (camera) camera->ViewRectWithCamera(rect, {0, 0, 0}, false);
        return;
    }
    if (!InRange(drawRects, stageIndex, "CameraFocuseOnStroke") || !InRange(previewStrokeShapes, stageIndex, "CameraFocuseOnStroke"))
        return;
    Rect& cached = drawRects[size_t(stageIndex)];
    if (cached.width != 0) {
        cameraFocuseRect = cached;
    } else {
        totalRect = VectorGeometry::Bounds(previewStrokeShapes[size_t(stageIndex)]->contours[0]);
        Rect& f = cameraFocuseRect;
        if (f.width == 0) {
            f = totalRect;
        } else {
            // Extends the rectangle to the union of both. Moving the left edge must also widen it,
            // or the right edge would move along: x 10, width 50 joined with x 0, width 30 gives x
            // 0, width 60, so the right edge stays at 60. The height works the same way.
            if (totalRect.x < f.x) {
                f.width += f.x - totalRect.x;
                f.x = totalRect.x;
            }
            if (f.x + f.width < totalRect.x + totalRect.width) f.width = totalRect.x + totalRect.width - f.x;
            if (totalRect.y < f.y) {
                f.height += f.y - totalRect.y;
                f.y = totalRect.y;
            }
            if (f.y + f.height < totalRect.y + totalRect.height) f.height = totalRect.y + totalRect.height - f.y;
        }
        cached = cameraFocuseRect;
    }
    Vector3 p = transform()->position();
    const Rect& f = cameraFocuseRect;
    // The rectangle's centre in world units, at 100 picture units each, with y negated because
    // picture y runs downwards. For x 200, y 100, width 400, height 300 the target is the zone's
    // position plus (4, -2.5).
    Vector3 targetPos{p.x + (f.x + f.width * 0.5f) / 100.0f, p.y + (-f.height * 0.5f - f.y) / 100.0f, p.z};
    if (camera) camera->ViewRectWithCamera(cameraFocuseRect, targetPos, stageIndex == 0);
}

// Undoes one step. A stroke that has been started is only cleared; with nothing drawn yet, it goes
// back to the stroke before. In the colouring part it takes back the last chosen colour.
void DrawingZone::RevokeCurrentStep() {
    GameStageInfo& gs = Stage();
    if (gs.drawStage < gs.strokeShapesCount) {
        // The first stroke with nothing drawn has no earlier step to return to.
        if (gs.drawStage == 0 && gs.drawnAmount == 0) return;
        drawStrokeSprites[size_t(gs.drawStage)]->sprite = nullptr;
        previewStrokeSprites[size_t(gs.drawStage)]->SetEnabled(false);
        RestoreAllPointEffect();
        // Stage 3 with 45 drawn stays at 3 and restarts from 0; stage 3 with 0 drawn becomes stage
        // 2. This test must come before drawnAmount is cleared, or every undo would step back.
        if (gs.drawnAmount == 0 && gs.drawStage >= 1) gs.drawStage -= 1;
        gs.drawnAmount = 0;
        PlayLink::ClearState();
        // Done after the stage number is final, so the stroke to be traced again starts from a
        // fresh copy without earlier extensions. A copy is needed because the original must stay
        // unchanged.
        drawWithContinueStrokeShapes[size_t(gs.drawStage)] = ShapeUtils::CloneShape(drawStrokeShapes[size_t(gs.drawStage)]);
        return;
    }
    auto& colours = PlayLink::SelectColors();
    if (colours.empty()) return;
    // Converts the running stage number to a region index: stage 6 with 5 strokes is region 1.
    int fillIndex = gs.drawStage - gs.strokeShapesCount;
    if (!InRange(drawFillSprites, fillIndex, "RevokeCurrentStep")) return;
    drawFillSprites[size_t(fillIndex)]->sprite = nullptr;
    gs.fillPixelAmount = 0;
    colours.pop_back();
    // When the choice is not showing, the colour just removed was picked for the current region,
    // so that region returns to its choice. When it is showing, no colour has been picked here
    // yet, and the stage goes back by one.
    if (!PlayLink::IsColorSelectShowing()) {
        PlayLink::HideSlideGuide();
        PlayLink::HideNextFillButton();
        PlayLink::EnterColourChoice();
        SetFillPreviewSprite(fillIndex);
        return;
    }
    PlayLink::HideColorSelectRoot();
    gs.drawStage -= 1;
    Debug::Log("strokeShapesCount:" + std::to_string(gs.strokeShapesCount));
    PlayLink::EnterColourChoice();
}

// ---- fill textures -----------------------------------------------------------------------

void DrawingZone::InitFillGrayTexture() {
    // If there is a fill effect sprite, it is handed over as a tile for the gray texture; without
    // one the texture is made untiled.
    Sprite* tile = fillDrawEffect ? fillDrawEffect->sprite.get() : nullptr;
    ShapeUtils::CreateSceneSizedTexture(fillGrayTexture, Color32(0, 0, 0, 0), {kTexturePadding, kTexturePadding}, tile != nullptr, tile);
    fillWorkNext_ = 0;
    if (fillPrepared_.valid()) fillPrepared_.wait();  // made for the last picture
    fillPrepared_ = {};
    // The work textures were copied from the last picture's gray texture, so they are dropped here
    // and made again, either ahead of time or when first needed.
    for (FillWork& work : fillWork_) work = {};
#ifndef __EMSCRIPTEN__
    // Background preparation is put off by some frames. In an Emscripten build the countdown is
    // not started here, and SetFillGrayTexture makes the copies when they are needed.
    fillPrepareIn_ = kFramesBeforePreparing;
#endif
}

void DrawingZone::Update() {
    // Fires once, on the update that brings the counter to 0: a count of 3 starts the work on the
    // third update. At 0 the first test fails and nothing more happens.
    if (fillPrepareIn_ > 0 && --fillPrepareIn_ == 0) StartPreparingFill();
}

void DrawingZone::StartPreparingFill() {
    // A picture's textures made ahead would stand beside one another from the start: a large
    // picture's are made one at a time, when their regions come.
    if (!fillGrayTexture || size_t(fillGrayTexture->width()) * size_t(fillGrayTexture->height()) > kMostPixelsMadeAhead)
        return;
    // Source and version are recorded when the copy is ordered. If the gray texture is written to
    // afterwards, the versions differ and SetFillGrayTexture makes a new copy instead of using the
    // outdated one.
    for (FillWork& work : fillWork_) {
        work.source = fillGrayTexture;
        work.sourceVersion = fillGrayTexture->version();
    }
    // The hand fill also gets its region masks and the texture their shapes are drawn in, made
    // and their pages touched there.
    const int W = fillGrayTexture->width(), H = fillGrayTexture->height();
    // Masks are made only for the hand fill, and only if the shape texture is too small or absent
    // or one of the two masks does not exist yet.
    const bool masks = GameConfig::Instance()->fillType == FillType::手动涂色 &&
                       !(maskScratch_ && maskScratch_->width() >= W && maskScratch_->height() >= H &&
                         regionMasks_[0].flags && regionMasks_[1].flags);
    // The task captures the gray texture by shared pointer and the sizes by value, but not this
    // object. It therefore keeps its source alive and writes only to its own result, which
    // TakePreparedFill moves into the members.
    fillPrepared_ = std::async(std::launch::async, [gray = fillGrayTexture, masks, W, H] {
        PreparedFill made;
        for (auto& work : made.work) work = WorkCopyOf(*gray);
        if (masks) {
            made.shapeTarget = std::make_shared<Texture>(W, H);
            made.shapeTarget->Fill(Color32(0, 0, 0, 0));
            for (auto& flags : made.masks) flags = std::make_shared<std::vector<uint8_t>>(size_t(W) * size_t(H), 0);
        }
        return made;
    });
}

// Collects the background result, waiting for it if it is not finished. get() leaves the future
// invalid, so later calls return at once; an exception from the task is thrown again here.
void DrawingZone::TakePreparedFill() {
    if (!fillPrepared_.valid()) return;
    PreparedFill made = fillPrepared_.get();
    for (size_t k = 0; k < 2; ++k) {
        // Only empty slots are filled, so a texture or mask already in use is not replaced by a
        // prepared one.
        if (!fillWork_[k].texture) fillWork_[k].texture = std::move(made.work[k]);
        if (!regionMasks_[k].flags && made.masks[k]) regionMasks_[k] = {std::move(made.masks[k]), {}};  // all clear
    }
    if (!maskScratch_) maskScratch_ = std::move(made.shapeTarget);
}

std::shared_ptr<Texture> DrawingZone::WorkCopyOf(const Texture& gray) {
    auto copy = std::make_shared<Texture>(gray.width(), gray.height(), TextureFormat::ARGB32);
    copy->SetPixels32(gray.data(), size_t(gray.width()) * size_t(gray.height()));
    copy->Apply();
    // Copying the pixels is itself a write. Forgetting it last means that writtenBox later covers
    // just what was painted on the gray copy.
    copy->ForgetWrites();
    return copy;
}

void DrawingZone::ClearFillDrawTexture() {
    // The transparent texture is kept while nothing wrote into it and it has the picture's size.
    const bool keep = clearFillTexture_ && clearFillTexture_->version() == clearFillVersion_ && fillGrayTexture &&
                      clearFillTexture_->width() == fillGrayTexture->width() &&
                      clearFillTexture_->height() == fillGrayTexture->height();
    if (!keep) {
        ShapeUtils::CreateSceneSizedTexture(clearFillTexture_, Color32(0, 0, 0, 0), {kTexturePadding, kTexturePadding}, false);
        clearFillVersion_ = clearFillTexture_->version();
    }
    // The shared transparent texture takes the place of the painted one, which remains in
    // fillWork_ for reuse and needs no clearing here.
    drawFillTexture = clearFillTexture_;
    if (fillDrawSprite) fillDrawSprite->sprite = DrawingSpriteFactory::CreateTextureSprite(drawFillTexture);
}

namespace {
// Copies the pixels of `box` from `from` into `to` (both of one size).
void CopyBox(Texture& to, const Texture& from, PixelRect box) {
    // The box is clipped to the texture, and an empty one returns before MutableData is called, so
    // nothing is requested for writing when nothing was painted.
    const int w = from.width();
    box = box.Intersect({0, 0, w, from.height()});
    if (box.empty()) return;
    Color32* out = to.MutableData(box);
    const Color32* in = from.data();
    for (int y = box.y; y < box.yMax(); ++y) {
        // Index of the row's first pixel in the box: in a texture 1000 wide, x 20 and y 3 give
        // 3020. Rows are copied one by one because the box may be narrower than the texture.
        const size_t at = size_t(y) * size_t(w) + size_t(box.x);
        std::memcpy(out + at, in + at, size_t(box.width) * sizeof(Color32));
    }
}
}  // namespace

void DrawingZone::SetFillGrayTexture() {
    if (!fillGrayTexture) InitFillGrayTexture();
    TakePreparedFill();
    const Texture& gray = *fillGrayTexture;
    FillWork& work = fillWork_[fillWorkNext_];
    // Switches between 0 and 1, so two regions in a row get different textures and the one painted
    // last is left alone when the next region starts.
    fillWorkNext_ ^= 1;
    // A work texture is reused only if it was copied from this very gray texture, at its current
    // version and size; otherwise restoring just the painted box would leave old pixels outside
    // it.
    const bool sameSource = work.texture && work.source == fillGrayTexture && work.sourceVersion == gray.version() &&
                            work.texture->width() == gray.width() && work.texture->height() == gray.height();
    if (!sameSource) {
        work.texture = WorkCopyOf(gray);
        work.source = fillGrayTexture;
        work.sourceVersion = gray.version();
    } else {
        // Only what was painted since it was last gray is copied back (and uploaded again).
        CopyBox(*work.texture, gray, work.texture->writtenBox());
        work.texture->Apply();
        work.texture->ForgetWrites();
    }
    drawFillTexture = work.texture;
}

void DrawingZone::SetFillPreviewSprite(int fillStageIndex) {
    if (!InRange(drawFillSprites, fillStageIndex, "SetFillPreviewSprite")) return;
    drawFillSprites[size_t(fillStageIndex)]->SetEnabled(true);
    // Must come before SetMaskSprite, because the hand fill sizes its mask by drawFillTexture,
    // which is chosen here.
    SetFillGrayTexture();
    if (fillDrawSprite) fillDrawSprite->sprite = DrawingSpriteFactory::CreateTextureSprite(drawFillTexture);
    SetMaskSprite(fillStageIndex);
}

void DrawingZone::SetMaskSprite(int drawStageIndex) {
    if (!InRange(fillShapes, drawStageIndex, "SetMaskSprite")) return;
    // The region is drawn in opaque white. Its colour does not matter for the hand fill, which
    // tests only whether a pixel's alpha is other than 0.
    maskSprite_ = DrawingSpriteFactory::CreateSprite(fillShapes[size_t(drawStageIndex)],
                                                    DrawingSpriteFactory::CreateSolidFill({1, 1, 1, 1}, 1), nullptr);
    if (fillDrawMask) fillDrawMask->sprite = maskSprite_;
    if (GameConfig::Instance()->fillType == FillType::手动涂色) SetHandFillTextureData();
}

// Marks which pixels of the fill texture belong to the region and counts them. The region's shape
// is rendered into a scratch texture, then each opaque pixel is moved to its place on the fill
// texture and flagged there.
void DrawingZone::SetHandFillTextureData() {
    const int W = drawFillTexture->width(), H = drawFillTexture->height();
    TakePreparedFill();
    // The masks are taken in turn, each cleared where its last region marked it, unless
    // somebody still holds it (a fill still running keeps its own).
    RegionMask& slot = regionMasks_[regionMaskNext_];
    regionMaskNext_ ^= 1;
    // Gives up this object's own hold on the mask first, so that a use count of 1 below means
    // nobody but the slot has it.
    if (fillPixelArray == slot.flags) fillPixelArray.reset();
    const size_t total = size_t(W) * size_t(H);
    if (slot.flags && slot.flags.use_count() == 1 && slot.flags->size() == total) {
        // Only the box marked last time is cleared, which is much less work than the whole mask
        // for a small region. This relies on slot.marked enclosing every flag set below.
        const PixelRect marked = slot.marked.Intersect({0, 0, W, H});
        for (int y = marked.y; y < marked.yMax(); ++y)
            std::fill_n(slot.flags->data() + size_t(y) * size_t(W) + size_t(marked.x), size_t(marked.width), uint8_t(0));
    } else {
        slot.flags = std::make_shared<std::vector<uint8_t>>(total, 0);
    }
    slot.marked = {};
    const std::shared_ptr<std::vector<uint8_t>>& mask = slot.flags;
    int count = 0;
    Sprite* s = maskSprite_.get();
    if (s) {
        Rect sr = s->rect();  // pixels at 100 per world unit
        int w = int(std::floor(sr.width)), h = int(std::floor(sr.height));
        // Drawn into one texture kept for every region: a new one a region would be paid for
        // in first touches of its pages.
        if (w > 0 && h > 0 && (!maskScratch_ || maskScratch_->width() < w || maskScratch_->height() < h))
            maskScratch_ = std::make_shared<Texture>(std::max(w, W), std::max(h, H));
        const Texture* m = maskScratch_.get();
        if (!m || !VectorSpriteBuilder::RenderSpriteInto(*maskScratch_, *s, w, h, 1)) {
            // No region mask of the asked size (an empty region, or one larger than a texture
            // may be): the region has no pixels to rub, rather than reads outside the mask.
            if (w > 0 && h > 0)
                Debug::LogError(FormatIndexed("the fill region's {0} × {1} mask could not be made; it counts no pixels", w, h));
            w = h = 0;
        }
        Vector3 lp = fillDrawSprite ? fillDrawSprite->transform()->localPosition() : Vector3{};
        Vector2 c = s->bounds().center();
        const Color32* px = m ? m->data() : nullptr;
        // The scratch texture can be wider than this region, so rows are stepped by its own width
        // and not by w.
        const size_t stride = m ? size_t(m->width()) : 0;
        // Where mask column i and row j land on the fill texture: the same sums as per pixel,
        // made once a column and once a row.
        std::vector<long> xs(size_t(std::max(0, w))), ys(size_t(std::max(0, h)));
        // Centres the mask on the texture and then shifts it by the region's centre less the fill
        // sprite's offset. With W 1000, w 200, an offset of 0 and a centre of 1.5, column 0 lands
        // at 0 + 150 + 400 = 550 and column 199 at 749.
        for (int i = 0; i < w; ++i) xs[size_t(i)] = long(std::ceil(float(i) - (lp.x - c.x) * 100.0f + float(W - w) * 0.5f));
        for (int j = 0; j < h; ++j) ys[size_t(j)] = long(std::ceil(float(j) - (lp.y - c.y) * 100.0f + float(H - h) * 0.5f));
        const long size = long(mask->size());
        uint8_t* flags = mask->data();
        // Columns that land inside the texture's width, for rows that land inside it, take
        // the fast loop; the rest are checked pixel by pixel.
        const bool columnsInside = w == 0 || (xs.front() >= 0 && xs.back() < long(W));
        if (w > 0 && h > 0 && !columnsInside) {
            slot.marked = {0, 0, W, H};  // a mark off a row's ends lands on the next row
        } else if (w > 0 && h > 0) {
            // Columns and rows land in order: their ends bound every mark.
            const int x0 = int(std::clamp<long>(xs.front(), 0, W)), x1 = int(std::clamp<long>(xs.back() + 1, 0, W));
            const int y0 = int(std::clamp<long>(ys.front(), 0, H)), y1 = int(std::clamp<long>(ys.back() + 1, 0, H));
            slot.marked = {x0, y0, x1 - x0, y1 - y0};
        }
        for (int j = 0; j < h; ++j) {
            const Color32* row = px + size_t(j) * stride;
            const long rowBase = ys[size_t(j)] * long(W);
            if (columnsInside && ys[size_t(j)] >= 0 && ys[size_t(j)] < long(H)) {
                uint8_t* out = flags + rowBase;
                int marked = 0;
                for (int i = 0; i < w; ++i) {
                    // The flag is 0 or 1 and is both stored and added up, so the loop needs no
                    // branch per pixel. Combining with |= keeps a mark that is already set.
                    const uint8_t on = row[i].a != 0;
                    out[xs[size_t(i)]] |= on;
                    marked += on;
                }
                count += marked;
                continue;
            }
            for (int i = 0; i < w; ++i) {
                if (row[i].a == 0) continue;
                const long index = xs[size_t(i)] + rowBase;
                if (index >= 0 && index < size) flags[index] = 1;
                ++count;
            }
        }
    }
    // From here the mask is shared with whoever reads fillPixelArray; as long as such a holder
    // keeps it, the use count stops the slot from clearing it for a later region.
    fillPixelArray = mask;
    Stage().fillPixelTotalCount = float(count);
}

// Replaces the painted pixels with a clean vector sprite of the region in the given colour, after
// which the paint texture is no longer needed on screen.
void DrawingZone::SetFinalFillSprite(int fillStageIndex, Color color) {
    if (!InRange(drawFillSprites, fillStageIndex, "SetFinalFillSprite")) return;
    drawFillSprites[size_t(fillStageIndex)]->sprite = DrawingSpriteFactory::CreateSprite(
        fillShapes[size_t(fillStageIndex)], DrawingSpriteFactory::CreateSolidFill(color, 1), nullptr);
    ClearFillDrawTexture();
}

// The right colour is the one the region has in the picture itself. It applies only in the
// colouring part: an index outside the regions throws.
Color DrawingZone::GetCurrentRightColor() const {
    const auto& shape = fillShapes.at(size_t(Stage().FillStageIndex()));
    const SolidFill* solid = AsSolid(*shape);
    if (!solid) throw std::runtime_error("the current region has no solid colour");
    return solid->color;
}

std::vector<Vector2> DrawingZone::GetFillPathPosList() const {
    std::vector<Vector2> points;
    int k = Stage().FillStageIndex();
    if (k < 0 || size_t(k) >= fillPathShapes.size()) return points;  // no path: the pencil goes to (0, 0)
    const VectorShape& shape = *fillPathShapes[size_t(k)];
    float length = ContourLength(shape, 0.01f);
    // Takes a point every 20 units, and the line below adds the exact end. A path of 50 gives 0,
    // 20, 40 and 50; one of 40 gives 0, 20 and 40 without a double; one of length 0 gives a single
    // point.
    for (float d = 0; d < length; d += 20) points.push_back(GetShapeWorldPosByProgress(shape, d));
    points.push_back(GetShapeWorldPosByProgress(shape, length));
    return points;
}

// Turns position about center by angle degrees, anticlockwise when axis.z is 0 or more; z is kept.
// The point (1, 0) turned by 90 about the origin becomes (0, 1).
Vector3 DrawingZone::RotateRound(Vector3 position, Vector3 center, Vector3 axis, float angle) {
    // Only rotations about the z axis occur in this 2D game; other axes are projected on z.
    float a = angle * Mathf::Deg2Rad * (axis.z >= 0 ? 1.0f : -1.0f);
    Vector3 d = position - center;
    float c = std::cos(a), s = std::sin(a);
    return Vector3{d.x * c - d.y * s, d.x * s + d.y * c, d.z} + center;
}

// Shrinks the picture to 0.6, tilts it by 9 degrees and moves it, all in the same half second.
// ResetStage undoes this for the next level.
void DrawingZone::PlayCompletedAni() {
    if (!shapesParentObject) return;
    Tweens::DOScaleX(shapesParentObject, 0.6f, 0.5f);
    Tweens::DOScaleY(shapesParentObject, 0.6f, 0.5f);
    Tweens::DOLocalRotate(shapesParentObject, {0, 0, -9}, 0.5f, RotateMode::Fast);
    Vector3 p = transform()->position();
    // Works out where the scaling and turning carry the shapes-parent point that lies at the world
    // origin, which is -p when that parent hangs directly in the zone. The 0.6 and -9 must match
    // the tweens above, or the picture ends up off centre.
    Vector3 r = RotateRound(p * -0.6f, {0, 0, 0}, {0, 0, 1}, -9);
    // Taking r away brings that point back to the parent's own origin, and taking p away cancels
    // the zone's position. It therefore ends at the world origin, raised by 0.6.
    Tweens::DOLocalMove(shapesParentObject, {-r.x - p.x, -r.y - p.y + 0.6f, -r.z - p.z}, 0.5f);
}
