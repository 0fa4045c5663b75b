#pragma once
// The burst that greets a finished stroke: a "Perfect!" label that pops and fades for a
// perfect stroke, a short ring flash otherwise. It follows a world point on the canvas (1080
// units wide, origin at the screen centre), so it stays on the point while the camera moves.
#include "platform/core/vector2.h"
#include "platform/engine/component.h"

class Text;

class TextEffect final : public Component {
public:
    void Play(bool perfect, Vector2 worldPos);

    float showTime = 1;
    Text* label = nullptr;
    Vector2 pos;
    /// How many effects were played, and how many of them were perfect.
    int playCount = 0;
    int perfectCount = 0;

protected:
    void Update() override;
};
