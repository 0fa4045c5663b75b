#pragma once
// What the feedback form does, apart from its widgets: the kind of feedback with the label
// colours, the character counter, which layout fits the screen and how much it is scaled, the
// contact text, and the submit rule. The form's screen holds one of these and calls it from its
// handlers.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/color.h"

class FeedbackForm final {
public:
    static constexpr int kMaxCharacters = 240;  // shown by the counter, not enforced here
    static constexpr Color32 checkColor{255, 255, 255, 255};
    static constexpr Color32 normalColor{84, 142, 255, 255};
    enum Kind { Improve = 1, Complain = 2, Other = 3, Bug = 4 };

    int toggleType = Improve;

    /// The form is on screen: reports "ui_open" with "ui_name" = "feedback".
    void OnShown();
    /// A kind toggle turned on (turning one off changes nothing).
    void OnToggleOn(int kind) { toggleType = kind; }
    /// The label colour of `kind`'s toggle.
    Color32 LabelColor(int kind) const { return kind == toggleType ? checkColor : normalColor; }

    /// Characters typed + "/240"; characters are UTF-16 code units (an emoji counts 2).
    static std::string CounterText(std::string_view message);
    /// facebook + "(Facebook)", email + "(Email)", phone + "(Phone)" for the fields filled in.
    static std::string ContactText(const std::string& facebook, const std::string& email, const std::string& phone);
    /// A message that is not empty and not only space characters (code 32).
    static bool IsSendable(std::string_view message);
    /// The horizontal layout on a screen wider than high, else the vertical one.
    static bool UsesHorizontalLayout(int width, int height) { return width > height; }
    /// (long side / short side) / (16/9) when that ratio is below 16/9, else 1.
    static float LayoutScale(int width, int height);

    /// Sends the message with the contact text and the device description; `close` runs when
    /// the upload is over, whatever its result. Answers false (nothing sent, `close` not run)
    /// for a message that is not sendable.
    bool Submit(const std::string& message, const std::string& facebook, const std::string& email,
                const std::string& phone, std::function<void()> close);
};
