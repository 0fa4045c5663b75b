/*
 * Runs fill and fade tweens on an image, a text and a canvas group side by side, checks them
 * halfway and at the end, then destroys the canvas while new tweens are running on its children.
 */
#include <gtest/gtest.h>

#include "platform/tween/tween.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "ui_test_support.h"

namespace {

using UITweenTest = UITest;

TEST_F(UITweenTest, WidgetsFadeAndFillThroughTweens) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    Image* bar = UIBuilder::CreateImage("Bar", canvas->transform());
    bar->type = Image::Type::Filled;
    bar->fillAmount = 0;
    Text* label = UIBuilder::CreateText("Label", canvas->transform(), "Hi", 40);
    label->color = Color(0.2f, 0.4f, 0.6f, 1);

    Tweens::DOFillAmount(bar, 1.0f, 0.5f).SetEase(Ease::Linear);
    Tweens::DOFade(label, 0.0f, 0.5f).SetEase(Ease::Linear);
    Tweens::DOFade(group, 0.5f, 0.5f).SetEase(Ease::Linear);
    // 16 frames of 1/64 s are exactly 0.25 s, half of each tween, and 1/64 has an exact binary
    // value, so no rounding builds up. The group fades from 1 to 0.5 and is at 0.75 here.
    scope.Frames(16, 1.0 / 64);
    EXPECT_FLOAT_EQ(bar->fillAmount, 0.5f);
    EXPECT_FLOAT_EQ(label->color.a, 0.5f);
    EXPECT_FLOAT_EQ(label->color.r, 0.2f);  // colour kept, only alpha fades
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);
    scope.Frames(16, 1.0 / 64);
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
    EXPECT_FLOAT_EQ(label->color.a, 0.0f);
    EXPECT_FLOAT_EQ(group->alpha, 0.5f);

    // A destroyed panel takes its tweens with it.
    Tweens::DOFade(label, 1.0f, 1.0f);
    Tweens::DOScale(bar->transform(), 2.0f, 1.0f);
    // Only the canvas is destroyed directly; the label and the bar go with it as its children.
    GameObject::Destroy(canvas->gameObject());
    scope.Frames(70, 1.0 / 64);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

}  // namespace
