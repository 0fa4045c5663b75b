/*
 * Assembles widgets from game objects and components. CreateElement makes the object and places
 * it, CreateImage and CreateText add a graphic to that, and the button and toggle builders stack
 * those pieces and connect them.
 */
#include "platform/ui/ui_builder.h"

#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"

void UIBuilder::Place(RectTransform* rect, const UIPlacement& p) {
    if (!rect) return;
    rect->anchorMin = p.anchorMin;
    rect->anchorMax = p.anchorMax;
    rect->pivot = p.pivot;
    rect->sizeDelta = p.sizeDelta;
    rect->SetAnchoredPosition(p.anchoredPosition);
}

Canvas* UIBuilder::CreateCanvas(const std::string& name, int sortingOrder) {
    GameObject* g = GameObject::Create(name);
    g->AddComponent<RectTransform>();
    auto* canvas = g->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    // Applies the screen at once, ahead of the same call that UISystem::UpdateLayout makes on each
    // pass.
    canvas->ApplyScreen();
    return canvas;
}

RectTransform* UIBuilder::CreateElement(const std::string& name, Transform* parent, const UIPlacement& place) {
    GameObject* g = GameObject::Create(name, parent);
    auto* rt = g->AddComponent<RectTransform>();
    Place(rt, place);
    return rt;
}

Image* UIBuilder::CreateImage(const std::string& name, Transform* parent, const UIPlacement& place, Color color) {
    RectTransform* rt = CreateElement(name, parent, place);
    auto* image = rt->gameObject()->AddComponent<Image>();
    image->color = color;
    return image;
}

Text* UIBuilder::CreateText(const std::string& name, Transform* parent, const std::string& text, float fontSize,
                            const UIPlacement& place) {
    RectTransform* rt = CreateElement(name, parent, place);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->fontSize = fontSize;
    t->SetText(text);
    return t;
}

Button* UIBuilder::CreateButton(const std::string& name, Transform* parent, const UIPlacement& place,
                                const std::string& label, Color color) {
    Image* background = CreateImage(name, parent, place, color);
    auto* button = background->gameObject()->AddComponent<Button>();
    button->targetGraphic = background;
    if (!label.empty()) {
        // The stretched placement has zero sizeDelta, so the label follows the button's size.
        Text* t = CreateText("Text", background->transform(), label, 40, UIPlacement::Stretch());
        t->alignment = TextAnchor::MiddleCenter;
        t->color = Color::black();
        // Hit testing tries children before their parent and returns the object it hits, so a
        // label that took raycasts would be returned in place of the button.
        t->raycastTarget = false;
    }
    return button;
}

Toggle* UIBuilder::CreateToggle(const std::string& name, Transform* parent, const UIPlacement& place, bool isOn) {
    Image* background = CreateImage(name, parent, place);
    auto* toggle = background->gameObject()->AddComponent<Toggle>();
    toggle->targetGraphic = background;
    Image* check = CreateImage("Checkmark", background->transform(), UIPlacement::Stretch(), Color::black());
    check->raycastTarget = false;
    // Assigned before the state is set, so that a toggle starting on can show its check mark.
    toggle->graphic = check;
    toggle->SetIsOnWithoutNotify(isOn);
    // A new toggle is already off, so setting it to false returns early without touching the
    // graphic; this line hides the check mark in that case.
    check->SetEnabled(isOn);
    return toggle;
}
