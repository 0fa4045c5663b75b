/*
 * Plays a timed fade: Show sets the text and restarts the clock, then Update advances it and turns
 * it into an opacity.
 */
#include "infra/toast.h"

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

float Toast::AlphaAt(float t) {
    if (t < 0.5f) return t * 2;
    if (t < 1.5f) return 1;
    // At 1.75 s this gives (2 - 1.75) * 2 = 0.5.
    if (t < kDuration) return (kDuration - t) * 2;
    return 0;
}

void Toast::FindParts() {
    partsFound_ = true;
    canvasGroup = GetComponent<CanvasGroup>();
    text = GetComponentInChildren<Text>(true);
}

void Toast::Start() {
    if (!partsFound_) FindParts();
}

void Toast::SetAlpha(float alpha) {
    if (canvasGroup) canvasGroup->alpha = alpha;
}

void Toast::Show(std::string msg) {
    // A Show in the frame the toast was made comes before its Start.
    if (!partsFound_) FindParts();
    if (text) {
        text->SetText(msg);
    } else {
        Debug::LogWarning("Toast: no text to show \"" + msg + "\"");
    }
    SetAlpha(0);
    showingTime = 0;
    isShowing = true;
}

void Toast::Update() {
    transform()->SetAsLastSibling();
    if (!isShowing) return;
    showingTime += Time::deltaTime();
    SetAlpha(AlphaAt(showingTime));
    // Tested after the alpha is set, so a frame that jumps past the end still writes 0 before
    // updates stop.
    if (showingTime >= kDuration) isShowing = false;
}
