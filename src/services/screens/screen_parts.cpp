/*
 * Ties a label to a term of the language table. The button form finds the button's text and hands
 * it to the label form, and both pass null through.
 */
#include "services/screens/screen_parts.h"

#include <string>

#include "platform/engine/game_object.h"
#include "platform/l10n/localized_text.h"
#include "platform/ui/text.h"
#include "platform/uikit/sy_widgets.h"

namespace ServiceScreens {

Text* Localized(Text* text, int term) {
    if (text) LocalizedText::Attach(text, std::to_string(term));
    return text;
}

SYButton* Localized(SYButton* button, int term) {
    if (button) Localized(button->gameObject()->GetComponentInChildren<Text>(true), term);
    return button;
}

}  // namespace ServiceScreens
