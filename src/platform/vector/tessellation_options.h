#pragma once
// How finely curves are cut into straight pieces when shapes are tessellated.
//
// Each cubic segment is cut into equal parameter steps, as many as the strictest of these asks:
//  - `stepDistance`: no piece longer than this, scene units (<= 0: no limit). Segments that are
//    already straight lines are never cut, whatever the distance: cutting them changes nothing.
//  - `maxCordDeviation`: no piece strays further than this from the curve, scene units
//    (<= 0: no limit).
//  - `maxTanAngleDeviation`: the curve's direction turns by at most this much along one piece,
//    radians (<= 0: no limit).
//  - `samplingStepSize`: the finest parameter step allowed, 0..1; a segment is never cut into
//    more than 1 / samplingStepSize pieces (<= 0: 1000 pieces at most).
struct TessellationOptions {
    float stepDistance = 1e6f;
    float maxCordDeviation = 0.5f;
    float maxTanAngleDeviation = 0.1f;
    float samplingStepSize = 0.01f;
};
