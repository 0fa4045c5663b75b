/*
 * Builds the toast once as an object tree: a canvas, a rounded pill on it and a label inside the
 * pill. The pill stays inactive while its components are added and is activated last, fully
 * transparent and deaf to touches.
 */
#include "screens/toast_view.h"

#include "infra/toast.h"
#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/layout.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/text.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/ui_kit.h"

Toast* BuildToast() {
    Canvas* canvas = UIBuilder::CreateCanvas("ToastCanvas", 950);
    GameObject::DontDestroyOnLoad(canvas->gameObject());
    // The 640 by 120 size is only a start, because the size fitter added below replaces it with
    // the size of the content.
    RoundedRect* pill = UIKit::CreateRounded("Toast", canvas->transform(), {{0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 560}, {640, 120}},
                                             {0.17f, 0.17f, 0.2f, 0.92f}, 60);
    pill->raycastTarget = false;
    pill->gameObject()->SetActive(false);
    auto* group = pill->gameObject()->AddComponent<CanvasGroup>();
    group->alpha = 0;
    // An active pill at alpha 0 would otherwise still be able to swallow touches meant for the
    // panels below.
    group->blocksRaycasts = false;
    // The pill hugs its text, up to the screen's width inside the margins.
    auto* layout = pill->gameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->padding = {56, 56, 28, 28};
    layout->childControlWidth = true;
    layout->childControlHeight = true;
    auto* fitter = pill->gameObject()->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Text* text = UIKit::CreateLabel("Text", pill->transform(), "", UIStyle::kBody, UIPlacement::Centered({0, 0}, {528, 64}),
                                    UIStyle::kWhite, true);
    // The text keeps its font size and does not wrap, so a longer message widens the pill.
    text->bestFit = false;
    text->horizontalOverflow = Text::HorizontalWrap::Overflow;
    auto* toast = pill->gameObject()->AddComponent<Toast>();
    pill->gameObject()->SetActive(true);
    return toast;
}
