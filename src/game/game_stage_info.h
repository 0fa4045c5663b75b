#pragma once
// The counters of the level in play. Lengths are in scene units (SVG user units); pixel
// counts are whole numbers of fill-texture pixels held in floats.
//
// drawStage 0 .. strokeShapesCount-1 are the strokes in drawing order; strokeShapesCount ..
// strokeShapesCount+fillShapesCount-1 are the fill regions in fill order.
#include <memory>

struct VectorScene;

struct GameStageInfo {
    std::shared_ptr<VectorScene> sceneInfo;
    int drawStage = 0;
    int strokeShapesCount = 0;
    int fillShapesCount = 0;
    float drawnAmount = 0;
    float strokeShapeLength = 0;
    float fillPixelAmount = 0;
    float fillPixelTotalCount = 0;

    bool InStrokeStage() const { return drawStage < strokeShapesCount; }
    bool InFillStage() const { return drawStage >= strokeShapesCount; }
    bool MustEndDraw() const { return drawnAmount >= strokeShapeLength; }
    bool FinishedDrawing() const { return drawStage >= strokeShapesCount + fillShapesCount; }
    int FillStageIndex() const { return drawStage - strokeShapesCount; }
    /// Not clamped: above 1 on an overshoot.
    float DrawnPart() const { return drawnAmount / strokeShapeLength; }
    float FillPercent() const { return fillPixelAmount / fillPixelTotalCount; }

    void Init(std::shared_ptr<VectorScene> scene, int strokes, int fills) {
        sceneInfo = std::move(scene);
        strokeShapesCount = strokes;
        fillShapesCount = fills;
    }
    void Reset() {
        drawStage = 0;
        drawnAmount = 0;
        strokeShapeLength = 0;
        fillPixelAmount = 0;
        fillPixelTotalCount = 0;
    }
};
