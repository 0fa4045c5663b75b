/*
 * Holds the feedback form's rules and hands a valid message to DeviceUtils for upload. Submit
 * checks the message first, then sends it with the current toggleType and the joined contact text.
 * The other helpers are pure functions of their arguments, which the screen can call at any time.
 */
#include "services/native/feedback_form.h"

#include <algorithm>

#include "platform/core/utf8.h"
#include "services/analytics/analytics_controller.h"
#include "services/native/device_utils.h"

void FeedbackForm::OnShown() { AnalyticsController::Event("ui_open", "ui_name", "feedback"); }

std::string FeedbackForm::CounterText(std::string_view message) {
    // The length as a phone's text field counts it: UTF-16 code units, so a character beyond
    // the basic plane (most emoji) counts twice.
    size_t count = 0;
    // Two letters and one emoji count 1 + 1 + 2, giving "4/240".
    for (char32_t c : DecodeUtf8(message)) count += c >= 0x10000 ? 2 : 1;
    return std::to_string(count) + "/" + std::to_string(kMaxCharacters);
}

// The entries are joined without a separator; the bracketed label marks where each one ends, as in
// "a(Email)b(Phone)". With no field filled in the result is empty.
std::string FeedbackForm::ContactText(const std::string& facebook, const std::string& email, const std::string& phone) {
    std::string out;
    if (!facebook.empty()) out += facebook + "(Facebook)";
    if (!email.empty()) out += email + "(Email)";
    if (!phone.empty()) out += phone + "(Phone)";
    return out;
}

// Bytes are enough here, since no byte of a multi-byte UTF-8 character equals a space. Tabs and
// line breaks are not spaces to this test, so a message of only those is sendable.
bool FeedbackForm::IsSendable(std::string_view message) {
    return std::any_of(message.begin(), message.end(), [](char c) { return c != ' '; });
}

float FeedbackForm::LayoutScale(int width, int height) {
    constexpr float kDesigned = 16.0f / 9.0f;
    int longSide = std::max(width, height), shortSide = std::min(width, height);
    // Covers a screen size that is not known yet (0 by 0) and avoids dividing by zero.
    if (shortSide <= 0) return 1.0f;
    float r = float(longSide) / float(shortSide);
    // A 1024 by 768 screen has r = 1.333, and 1.333 / 1.778 gives 0.75; a longer 2400 by 1080
    // screen keeps 1. Orientation does not matter, as the sides are sorted first.
    return r < kDesigned ? r / kDesigned : 1.0f;
}

bool FeedbackForm::Submit(const std::string& message, const std::string& facebook, const std::string& email,
                          const std::string& phone, std::function<void()> close) {
    if (!IsSendable(message)) return false;
    // The callback owns `close` and captures nothing of the form, so it does not itself need the
    // form to exist when the upload ends.
    DeviceUtils::UploadDeviceInfo(toggleType, ContactText(facebook, email, phone), message,
                                  [close = std::move(close)](bool, std::string) {
                                      if (close) close();
                                  });
    return true;
}
