/*
 * Drives input fields, a scroll list, a particle burst and an animator through the public calls
 * and events that game code would use. Pointer tests go through the fixture's Press, MoveTo,
 * Release and Tap, each of which runs a frame, while text and keys fed to the event system need a
 * Frame call before their effect is read. Listeners append to local lists or counters, so the
 * tests can check how often and in what order events fire. Time moves only when a test advances
 * the scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/input_field.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/particle_burst.h"
#include "platform/ui/rect_mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_system.h"
#include "ui_test_support.h"

namespace {

using WidgetTest = UITest;

// Builds a 600 x 100 field centred at pos. The text and the placeholder cover the whole
// background, so they are taken out of raycasts and a press lands on the background image, which
// carries the InputField.
InputField* MakeField(Canvas* canvas, Vector2 pos) {
    Image* bg = UIBuilder::CreateImage("Field", canvas->transform(), UIPlacement::Centered(pos, {600, 100}));
    auto* field = bg->gameObject()->AddComponent<InputField>();
    field->textComponent = UIBuilder::CreateText("Text", bg->transform(), "", 40, UIPlacement::Stretch());
    field->textComponent->raycastTarget = false;
    field->placeholder = UIBuilder::CreateText("Placeholder", bg->transform(), "Type here", 40, UIPlacement::Stretch());
    field->placeholder->raycastTarget = false;
    return field;
}

TEST_F(WidgetTest, InputFieldEditsWhileSelected) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    InputField* field = MakeField(canvas, {0, 200});
    InputField* other = MakeField(canvas, {0, -200});
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([&](const std::string& s) { ends.push_back(s); });
    Frame();

    // Text fed while no field has the focus is dropped, not kept for the field that is selected
    // later.
    EventSystem::current().FeedText("ignored");  // nothing selected yet
    Frame();
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->placeholder->enabled());

    Tap({540, 960 + 200});
    EXPECT_TRUE(field->isFocused());
    EventSystem::current().FeedText("h\xc3\xa9llo");
    EventSystem::current().FeedKey(UIKey::Backspace);
    EventSystem::current().FeedKey(UIKey::Home);
    EventSystem::current().FeedText(">");
    Frame();
    // Backspace removes the final o, Home moves the caret to the front, and the > goes in there,
    // leaving the caret at 1. That makes three change events: one for each fed text, however long,
    // and one for Backspace. Home changes no text and raises none.
    EXPECT_EQ(field->text(), ">h\xc3\xa9ll");
    EXPECT_EQ(field->textComponent->text(), ">h\xc3\xa9ll");
    EXPECT_FALSE(field->placeholder->enabled());
    EXPECT_EQ(changes.size(), 3u);
    EXPECT_EQ(field->caretPosition(), 1u);

    // Pressing the other field ends this edit and moves the typing there.
    Tap({540, 960 - 200});
    EXPECT_FALSE(field->isFocused());
    EXPECT_TRUE(other->isFocused());
    // The edit ends once, with the finished text, when the focus moves away.
    EXPECT_EQ(ends, std::vector<std::string>{">h\xc3\xa9ll"});
    EventSystem::current().FeedText("x");
    Frame();
    EXPECT_EQ(other->text(), "x");
    EXPECT_EQ(field->text(), ">h\xc3\xa9ll");
}

TEST_F(WidgetTest, InputFieldLimitsAndNumberFilters) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    InputField* field = MakeField(canvas, {0, 0});
    struct Case {
        InputField::ContentType type;
        int limit;
        std::string typed, expected;
    };
    // A limit of 0 means no limit. The integer filter takes a minus only at the front and drops
    // letters and points, so -12a3-4.5 becomes -12345. The decimal filter keeps the first point
    // only, so 3.1.4x becomes 3.14.
    const Case cases[] = {
        {InputField::ContentType::Standard, 4, "abcdef", "abcd"},
        {InputField::ContentType::Standard, 0, "\xe4\xb8\xad\xe6\x96\x87", "\xe4\xb8\xad\xe6\x96\x87"},
        {InputField::ContentType::IntegerNumber, 0, "-12a3-4.5", "-12345"},
        {InputField::ContentType::DecimalNumber, 0, "3.1.4x", "3.14"},
    };
    for (const Case& c : cases) {
        field->contentType = c.type;
        field->characterLimit = c.limit;
        // Clearing the text before activating, and deactivating at the end, keeps one case from
        // leaking into the next. OnTextInput is called directly, so no frame is needed.
        field->SetText("");
        field->ActivateInputField();
        field->OnTextInput(c.typed);
        EXPECT_EQ(field->text(), c.expected) << c.typed;
        field->DeactivateInputField();
    }
    field->contentType = InputField::ContentType::Password;
    field->SetText("secret");
    // The mask is only in the shown text, one star for each character; text() still returns the
    // real value.
    EXPECT_EQ(field->textComponent->text(), "******");
    EXPECT_EQ(field->text(), "secret");
}

TEST_F(WidgetTest, ScrollListDragsGlidesAndSpringsBack) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    RectTransform* view = UIBuilder::CreateElement("ScrollView", canvas->transform(), UIPlacement::Centered({0, 0}, {800, 1000}));
    view->gameObject()->AddComponent<Image>()->color = Color::clear();
    view->gameObject()->AddComponent<RectMask>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // The content is 3000 high in a view of 1000. Anchor and pivot are both at the top, so its
    // anchored y is the distance scrolled: 0 at the top, growing as the content moves up.
    RectTransform* content = UIBuilder::CreateElement("Content", view->transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 3000}});
    scroll->content = content;
    int clicks = 0;
    Button* entry = UIBuilder::CreateButton("Entry", content->transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 300}});
    entry->onClick.AddListener([&] { ++clicks; });
    Frame();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // at the top

    // A drag that starts on a button scrolls the list and does not click.
    Vector2 start{540, 960 + 400};
    // The view's top edge is at 960 + 500 = 1460 and the entry covers the 300 units below it, so
    // the press at 1360 lands on the button. The ten moves add up to 400.
    Press(start);
    for (int i = 1; i <= 10; ++i) MoveTo(start + Vector2{0, 40.0f * float(i)});
    Release(start + Vector2{0, 400});
    EXPECT_EQ(clicks, 0);
    float afterDrag = content->anchoredPosition().y;
    EXPECT_GE(afterDrag, 400);  // followed the finger, then glided for the release frame
    EXPECT_LT(afterDrag, 460);
    EXPECT_GT(scroll->velocity.y, 100);
    scope.AdvanceSeconds(0.5);
    EXPECT_GT(content->anchoredPosition().y, afterDrag + 50);  // glided on
    scope.AdvanceSeconds(5);
    // The speed must reach exactly zero, so the glide has to stop at some point and not just fade
    // towards it.
    EXPECT_EQ(scroll->velocity.y, 0);

    // Past the end an elastic list springs back to its bounds.
    scroll->SetVerticalNormalizedPosition(1);
    // Puts the content 300 below its top bound, which leaves a gap above the first entry for the
    // spring to close.
    content->SetAnchoredPosition({0, -300});
    scope.AdvanceSeconds(1);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1);

    // A tap on the entry still clicks.
    Tap({540, 960 + 400});
    // This relies on the list being back at the top, where the entry again covers y 1160 to 1460.
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ParticleBurstLivesAndDies) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    RectTransform* fx = UIBuilder::CreateElement("Fx", canvas->transform());
    auto* burst = fx->gameObject()->AddComponent<ParticleBurst>();
    burst->burstCount = 12;
    burst->lifetimeMin = 0.4f;
    burst->lifetimeMax = 0.8f;
    // A fixed seed makes the random lifetimes the same on each run, so that some particles are
    // gone and some are left at 0.5 s.
    burst->seed = 7;
    burst->Play();
    EXPECT_EQ(burst->particleCount(), 12);
    EXPECT_TRUE(burst->isPlaying());
    scope.AdvanceSeconds(0.5);
    EXPECT_LT(burst->particleCount(), 12);
    EXPECT_GT(burst->particleCount(), 0);
    // 0.9 s in total is past the longest lifetime of 0.8 s, so the burst must have ended by
    // itself.
    scope.AdvanceSeconds(0.4);
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_FALSE(burst->raycastTarget);
}

TEST_F(WidgetTest, AnimatorPlaysKeysAndFiresEndEvents) {
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    RectTransform* marker = UIBuilder::CreateElement("Marker", canvas->transform());
    Image* icon = UIBuilder::CreateImage("Icon", marker->transform());
    auto* animator = marker->gameObject()->AddComponent<Animator>();
    // The fields are name, loop, length, tracks and events. With a length of 0 the clip still ends
    // after its last key, here at 0.5 s. A track names the child it moves; the empty name in the
    // next clip means the animator's own object.
    AnimClip show{"Show", false, 0,
                  {{"Icon", AnimProperty::ScaleUniform, "", {{0, 0}, {0.5f, 1}}},
                   {"Icon", AnimProperty::Alpha, "", {{0, 0, AnimKey::Interp::Step}, {0.25f, 1}}}},
                  {}};
    AnimClip hide{"Hide", false, 0, {{"", AnimProperty::PositionY, "", {{0, 0}, {0.5f, 100}}}}, {{0.5f, "HideEvent"}}};
    AnimClip pulse{"Pulse", true, 0.25f, {}, {{0, "Beat"}}};
    animator->AddClip(show);
    animator->AddClip(hide);
    animator->AddClip(pulse);
    std::vector<std::string> log;
    animator->SetEventHandler("HideEvent", [&] { log.push_back("HideEvent"); });
    animator->onEvent.AddListener([&](const std::string& e) { log.push_back("event " + e); });
    animator->onClipEnd.AddListener([&](const std::string& c) { log.push_back("end " + c); });

    animator->Play("Show");
    scope.Frames(15, 1.0 / 60);  // 0.25 s
    // Halfway between the keys at 0 and 0.5 s the scale is 0.5. The alpha track steps, so it holds
    // 0 until its second key and does not blend.
    EXPECT_NEAR(icon->transform()->localScale().x, 0.5f, 0.01f);
    EXPECT_FLOAT_EQ(icon->color.a, 1);  // stepped to 1 at 0.25
    scope.AdvanceSeconds(0.5);
    EXPECT_EQ(icon->transform()->localScale(), Vector3(1, 1, 1));
    EXPECT_FALSE(animator->isPlaying());
    EXPECT_EQ(log, std::vector<std::string>{"end Show"});

    log.clear();
    animator->Play("Hide");
    scope.AdvanceSeconds(0.6);
    EXPECT_EQ(marker->transform()->localPosition().y, 100);
    // The event sits on the clip's last moment and must still fire, before the end is reported.
    // The general listener runs ahead of the handler set for that name.
    EXPECT_EQ(log, (std::vector<std::string>{"event HideEvent", "HideEvent", "end Hide"}));

    log.clear();
    animator->Play("Pulse");
    scope.AdvanceSeconds(0.6);  // beats at 0, 0.25, 0.5
    EXPECT_EQ(std::count(log.begin(), log.end(), "event Beat"), 3);
    // A looping clip reports an end after each pass, at 0.25 and 0.5 s, yet goes on playing.
    EXPECT_EQ(std::count(log.begin(), log.end(), "end Pulse"), 2);
    EXPECT_TRUE(animator->isPlaying());
}

}  // namespace
