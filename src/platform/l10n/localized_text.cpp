/*
 * Registers a language callback in Awake and drops it in OnDestroy, since it captures a raw this;
 * the callback, enabling and SetTerm meet in Refresh, which looks up, formats and shows the
 * string.
 */
#include "platform/l10n/localized_text.h"

#include "platform/engine/game_object.h"
#include "platform/l10n/localization.h"
#include "platform/ui/text.h"

void LocalizedText::Awake() {
    listener_ = Localization::Instance().AddListener([this] { Refresh(); });
}

void LocalizedText::OnDestroy() { Localization::Instance().RemoveListener(listener_); }

void LocalizedText::OnEnable() { Refresh(); }

void LocalizedText::SetTerm(std::string term, std::vector<std::string> args) {
    term_ = std::move(term);
    args_ = std::move(args);
    Refresh();
}

void LocalizedText::Refresh() {
    // With no term yet the Text keeps its string, for instance when enabled before SetTerm.
    if (term_.empty()) return;
    if (Text* t = gameObject()->GetComponent<Text>()) t->SetText(Localization::Format(Localization::Instance().Get(term_), args_));
}

LocalizedText* LocalizedText::Attach(Text* text, std::string term, std::vector<std::string> args) {
    if (!text) return nullptr;
    auto* l = text->gameObject()->AddComponent<LocalizedText>();
    l->SetTerm(std::move(term), std::move(args));
    return l;
}
