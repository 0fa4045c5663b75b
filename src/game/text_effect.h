#pragma once
// The burst that greets a finished stroke: `circle` (a ring of sparks) for every stroke, and
// for a perfect one also `shape` (a spray of stars) and `textEffect` (glitter round the
// localised "Perfect!" word of `label`, which pops and fades with it). It follows a world point on the canvas (1080
// units wide, origin at the screen centre), so it stays on the point while the camera moves.
#include "platform/core/vector2.h"
#include "platform/engine/component.h"

class ParticleBurst;
class Text;

class TextEffect final : public Component {
public:
    void Play(bool perfect, Vector2 worldPos);

    float showTime = 1;
    ParticleBurst* circle = nullptr;
    ParticleBurst* shape = nullptr;
    ParticleBurst* textEffect = nullptr;
    Text* label = nullptr;
    Vector2 pos;
    /// How many effects were played, and how many of them were perfect.
    int playCount = 0;
    int perfectCount = 0;

protected:
    void Update() override;
};
