/*
 * Starts the burst for a finished stroke and keeps it over its world point. Play only stores that
 * point and starts the effects; Update turns it into canvas units.
 */
#include "game/text_effect.h"

#include "platform/ui/particle_burst.h"

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "platform/ui/text.h"

void TextEffect::Play(bool perfect, Vector2 worldPos) {
    pos = worldPos;
    ++playCount;
    if (circle) circle->Play();
    if (!perfect) return;
    ++perfectCount;
    if (shape) shape->Play();
    if (textEffect) textEffect->Play();
    if (!label) return;
    // The fade runs on the label and the scale on its transform, so both are killed before the
    // reset, or an earlier pop could overwrite it.
    Tweens::Kill(label);
    Tweens::Kill(label->transform());
    Color c = label->color;
    c.a = 1;
    label->color = c;
    label->transform()->SetLocalScale({0.4f, 0.4f, 1});
    Tweens::DOScale(label->transform(), {1, 1, 1}, 0.3f).SetEase(Ease::OutBack);
    Tweens::DOFade(label, 0.0f, 0.4f).SetDelay(0.6f);
}

void TextEffect::Update() {
    Camera* camera = Camera::main();
    if (!camera || Screen::width() <= 0) return;
    Vector3 screen = camera->WorldToScreenPoint({pos.x, pos.y, 0});
    // On a screen 540 pixels wide k is 2, so screen x 270 becomes 0, the canvas centre.
    float k = 1080.0f / float(Screen::width());
    transform()->SetLocalPosition({k * screen.x - 540.0f, k * screen.y - k * float(Screen::height()) / 2.0f, 0});
}
