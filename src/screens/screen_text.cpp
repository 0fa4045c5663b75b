/*
 * Makes texts, labels and buttons from term numbers; Label and Button start with placeholder text
 * and leave the real one to an attached LocalizedText, keyed by the term written as a decimal
 * string.
 */
#include "screens/screen_text.h"

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/l10n/localization.h"
#include "platform/l10n/localized_text.h"
#include "platform/ui/text.h"
#include "platform/uikit/sy_widgets.h"

namespace ScreenText {

std::string Get(int term, const std::vector<std::string>& args) {
    return Localization::Format(Localization::Instance().Get(term), args);
}

Text* Label(const std::string& name, Transform* parent, int term, float size, const UIPlacement& place, Color color,
            bool bold, TextAnchor alignment, std::vector<std::string> args) {
    Text* t = UIKit::CreateLabel(name, parent, "", size, place, color, bold, alignment);
    LocalizedText::Attach(t, std::to_string(term), std::move(args));
    return t;
}

SYButton* Button(const std::string& name, Transform* parent, const UIPlacement& place, int term, ButtonKind kind) {
    SYButton* b = UIKit::CreateButton(name, parent, place, " ", kind);
    // The button hands back no label, so it is searched for among the children, inactive ones
    // included; a button without a Text stays blank.
    if (Text* t = b->gameObject()->GetComponentInChildren<Text>(true)) LocalizedText::Attach(t, std::to_string(term));
    return b;
}

}  // namespace ScreenText
