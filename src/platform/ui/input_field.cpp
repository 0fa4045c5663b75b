/*
 * Keeps an editable text as code points in chars_, with text_ as its UTF-8 copy and caret_ as an
 * index into chars_. Typing, deleting and setting the text each build a new string and hand it to
 * Apply, which updates both copies, the caret, the display and the listeners. Editing runs between
 * ActivateInputField and DeactivateInputField, which also switch the platform's text input. While
 * it lasts, Update places and blinks the caret.
 */
#include "platform/ui/input_field.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/core/clock.h"
#include "platform/core/utf8.h"
#include "platform/engine/game_object.h"
#include "platform/ui/font.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

std::u32string ToU32(const std::string& utf8) { return DecodeUtf8(utf8); }

std::string ToUtf8(const std::u32string& s) { return EncodeUtf8(s); }

// The platform's text input (and the on-screen keyboard on phones) runs only while a field edits.
void PlatformTextInput(bool on) {
    // Without SDL's video subsystem this does nothing, and the field can still be edited through
    // OnTextInput and OnKey.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace

bool InputField::Accepts(uint32_t cp, const std::u32string& before, size_t at) const {
    // Tested before the control characters, since a newline is itself below 0x20 and would be
    // refused there.
    if (cp == '\n') return lineType == LineType::MultiLine && contentType != ContentType::IntegerNumber &&
                           contentType != ContentType::DecimalNumber;
    if (cp < 0x20 || cp == 0x7F) return false;
    switch (contentType) {
        case ContentType::IntegerNumber:
            if (cp >= '0' && cp <= '9') return true;
            return cp == '-' && at == 0 && before.find(U'-') == std::u32string::npos;
        case ContentType::DecimalNumber:
            if (cp >= '0' && cp <= '9') return true;
            if (cp == '-') return at == 0 && before.find(U'-') == std::u32string::npos;
            return cp == '.' && before.find(U'.') == std::u32string::npos;
        default: return true;
    }
}

// Judges each character against what has been kept so far, not against the input: for an integer,
// "a-1-2" becomes "-12", as the first minus lands at index 0 once the "a" is dropped. The limit
// likewise counts only kept characters.
std::u32string InputField::Filter(const std::u32string& in) const {
    std::u32string out;
    for (char32_t c : in) {
        if (characterLimit > 0 && int(out.size()) >= characterLimit) break;
        if (Accepts(uint32_t(c), out, out.size())) out.push_back(c);
    }
    return out;
}

void InputField::SetText(const std::string& text) { Apply(Filter(ToU32(text)), true); }

void InputField::SetTextWithoutNotify(const std::string& text) { Apply(Filter(ToU32(text)), false); }

void InputField::Apply(std::u32string chars, bool notify) {
    bool changed = chars != chars_;
    chars_ = std::move(chars);
    text_ = ToUtf8(chars_);
    caret_ = std::min(caret_, chars_.size());
    RefreshDisplay();
    // Raised last, when both copies, the caret and the display agree, so a handler that reads the
    // field sees the new state.
    if (changed && notify) onValueChanged.Invoke(text_);
}

void InputField::SetCaretPosition(size_t position) {
    caret_ = std::min(position, chars_.size());
    blinkTime_ = 0;
}

void InputField::ActivateInputField() {
    // A click and a selection can both ask to start; the second request returns here and leaves
    // the caret where it is.
    if (focused_ || readOnly || !IsInteractable()) return;
    focused_ = true;
    caret_ = chars_.size();
    blinkTime_ = 0;
    PlatformTextInput(true);
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a handler that leads back here returns at once and onEndEdit
    // runs once per edit.
    focused_ = false;
    PlatformTextInput(false);
    if (caretImage_) caretImage_->SetEnabled(false);
    onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) {
    if (isActiveAndEnabled() && IsInteractable()) ActivateInputField();
}

void InputField::OnSelect() {
    if (IsInteractable()) ActivateInputField();
}

void InputField::OnDeselect() { DeactivateInputField(); }

// Inserts on a copy, skipping refused characters and stopping at the limit. With limit 5, text
// "abcd" and caret 2, typing "xy" gives "abxcd" and caret 3.
void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_ || readOnly) return;
    std::u32string next = chars_;
    size_t at = caret_;
    bool inserted = false;
    for (char32_t c : ToU32(utf8)) {
        if (characterLimit > 0 && int(next.size()) >= characterLimit) break;
        if (!Accepts(uint32_t(c), next, at)) continue;
        next.insert(next.begin() + std::ptrdiff_t(at), c);
        ++at;
        inserted = true;
    }
    if (!inserted) return;
    caret_ = at;
    blinkTime_ = 0;
    Apply(std::move(next), true);
}

void InputField::OnKey(UIKey key) {
    if (!focused_) return;
    blinkTime_ = 0;
    switch (key) {
        case UIKey::Backspace:
            if (readOnly || caret_ == 0) return;
            {
                std::u32string next = chars_;
                next.erase(caret_ - 1, 1);
                // Moved before Apply, whose clamp only catches a caret past the end: "abc" with
                // caret 2 becomes "ac" with caret 1.
                --caret_;
                Apply(std::move(next), true);
            }
            return;
        case UIKey::Delete:
            if (readOnly || caret_ >= chars_.size()) return;
            {
                std::u32string next = chars_;
                next.erase(caret_, 1);
                Apply(std::move(next), true);
            }
            return;
        case UIKey::Left:
            if (caret_ > 0) --caret_;
            return;
        case UIKey::Right:
            if (caret_ < chars_.size()) ++caret_;
            return;
        case UIKey::Home: caret_ = 0; return;
        case UIKey::End: caret_ = chars_.size(); return;
        case UIKey::Enter:
            if (lineType == LineType::MultiLine) {
                // Goes through OnTextInput so that readOnly, the limit and the content type still
                // decide; number fields refuse the newline.
                OnTextInput("\n");
                return;
            }
            [[fallthrough]];
        case UIKey::Escape:
            // The edit ends first, so a deselect that follows finds nothing left to end. Selection
            // is dropped only if still on this object, since an onEndEdit handler may have moved
            // it.
            DeactivateInputField();
            if (EventSystem::current().currentSelectedGameObject() == gameObject())
                EventSystem::current().SetSelectedGameObject(nullptr);
            return;
    }
}

void InputField::RefreshDisplay() {
    if (textComponent) {
        // One star per code point, not per byte, keeps caret_ valid as an index into the shown
        // text.
        if (contentType == ContentType::Password)
            textComponent->SetText(std::string(chars_.size(), '*'));
        else
            textComponent->SetText(text_);
    }
    if (placeholder) placeholder->SetEnabled(chars_.empty());
}

void InputField::PlaceCaret() {
    if (!textComponent) return;
    // Built on first use as a child of the text, whose CaretPosition places it. It takes no
    // pointer hits, so it cannot block the field.
    if (!caretImage_) {
        RectTransform* parent = textComponent->rectTransform();
        if (!parent) return;
        GameObject* g = GameObject::Create("Caret", parent->transform());
        auto* rt = g->AddComponent<RectTransform>();
        rt->pivot = {0.5f, 0};
        caretImage_ = g->AddComponent<Image>();
        caretImage_->raycastTarget = false;
    }
    auto* rt = caretImage_->rectTransform();
    float lh = textComponent->lineHeight();
    if (lh <= 0) lh = textComponent->fontSize * 1.2f;
    Vector2 p = textComponent->CaretPosition(caret_);
    // From just below the baseline to the top of the line.
    rt->sizeDelta = {caretWidth, lh * 0.9f};
    // The pivot is at the caret's bottom edge: a line height of 40 gives a caret 36 tall, from 8
    // below p.y to 28 above.
    rt->transform()->SetLocalPosition({p.x, p.y - lh * 0.2f, 0});
    caretImage_->color = caretColor;
    // Counts half blinks, lit on the even ones: at rate 0.5 the caret shows for one second, then
    // hides for one. Resetting blinkTime_ to 0 therefore shows it at once.
    bool visible = caretBlinkRate <= 0 || std::fmod(blinkTime_ * caretBlinkRate * 2.0f, 2.0f) < 1.0f;
    caretImage_->SetEnabled(visible);
}

void InputField::Start() { RefreshDisplay(); }

void InputField::Update() {
    Selectable::Update();
    // Checked each frame because readOnly is a plain field that can change in mid-edit without any
    // call here.
    if (focused_ && (!IsInteractable() || readOnly)) DeactivateInputField();
    if (!focused_) return;
    blinkTime_ += Time::unscaledDeltaTime();
    PlaceCaret();
}

void InputField::OnDisable() {
    // Ends a running edit, so a disabled field does not leave the platform's text input on.
    DeactivateInputField();
    Selectable::OnDisable();
}
