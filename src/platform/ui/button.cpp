/*
 * Pointer clicks and clicks from code pass the same gate before onClick runs.
 */
#include "platform/ui/button.h"

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}
