#pragma once
// A one-line (or multi-line) text entry. Pressing it selects it and starts editing: typed text
// (from the platform's text input, see EventSystem::FeedText) is inserted at the caret, the
// editing keys move the caret or delete, Enter ends a single-line edit. Pressing elsewhere ends
// the edit. `onValueChanged` runs on every change of the text, `onEndEdit` when an edit ends.
//
// `textComponent` shows the text (stars for Password), `placeholder` is shown while the text is
// empty. `characterLimit` counts characters (code points); 0 means none. Number content types
// accept only what can make a number: digits, a leading minus and (decimal) one point.
#include <string>

#include "platform/core/color.h"
#include "platform/ui/event_system.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

class Graphic;
class Image;
class Text;

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public ITextInputHandler {
public:
    enum class ContentType { Standard, IntegerNumber, DecimalNumber, Password };
    enum class LineType { SingleLine, MultiLine };

    Text* textComponent = nullptr;
    Graphic* placeholder = nullptr;
    int characterLimit = 0;
    ContentType contentType = ContentType::Standard;
    LineType lineType = LineType::SingleLine;
    bool readOnly = false;
    Color caretColor{0.2f, 0.2f, 0.2f, 1};
    /// Caret width, canvas units; it blinks `caretBlinkRate` times a second (0: steady).
    float caretWidth = 3;
    float caretBlinkRate = 0.85f;

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    /// Replaces the text (filtered and cut to the limit); raises onValueChanged if it changed.
    void SetText(const std::string& text);
    void SetTextWithoutNotify(const std::string& text);

    bool isFocused() const { return focused_; }
    /// Starts editing (caret at the end) / ends it, raising onEndEdit.
    void ActivateInputField();
    void DeactivateInputField();
    /// Caret position in characters, 0..length.
    size_t caretPosition() const { return caret_; }
    void SetCaretPosition(size_t position);

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKey(UIKey key) override;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    bool Accepts(uint32_t codepoint, const std::u32string& before, size_t at) const;
    std::u32string Filter(const std::u32string& in) const;
    void Apply(std::u32string chars, bool notify);
    void RefreshDisplay();
    void PlaceCaret();

    std::string text_;
    std::u32string chars_;
    size_t caret_ = 0;
    bool focused_ = false;
    float blinkTime_ = 0;
    Image* caretImage_ = nullptr;
};
