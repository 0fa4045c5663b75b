#pragma once
// A short message over the screen: `Toast::Instance()->Show("保存成功")`. The message fades in
// over 0.5 s, stays for 1 s and fades out over 0.5 s (seconds of game time); a new Show during
// a message starts the cycle again with the new text. The toast keeps itself drawn on top of
// its siblings.
//
// Its look comes from the scene: a CanvasGroup on the toast's own object fades it, and the
// first Text among its children shows the message. A toast made on demand has neither and
// shows nothing, harmlessly.
#include <string>

#include "infra/mono_singleton.h"

class CanvasGroup;
class Text;

class Toast final : public MonoSingleton<Toast> {
public:
    void Show(std::string msg);

    /// The opacity `showingTime` seconds after Show: 2t up to 0.5 s, 1 up to 1.5 s, then
    /// 2(2 - t) down to 0 at 2 s.
    static float AlphaAt(float showingTime);
    static constexpr float kDuration = 2.0f;

    CanvasGroup* canvasGroup = nullptr;
    Text* text = nullptr;
    bool isShowing = false;
    float showingTime = 0;

protected:
    void Start() override;
    void Update() override;

private:
    void FindParts();
    void SetAlpha(float alpha);
    bool partsFound_ = false;
};
