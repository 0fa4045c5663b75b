/*
 * Builds a multiplication question with its own number keys and runs a stored action when the
 * answer is right. Open makes the panel, connects the keys to OnDigit, OnClear and OnClickClose,
 * and records the gate as the one showing. OnDigit gathers the answer in `typed` and decides at
 * the second digit; right or wrong, it leaves through OnClickClose. The action is dropped on
 * closing, so it has to be taken out first.
 */
#include "screens/parental_gate.h"

#include <random>

#include "infra/toast.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/l10n/localized_text.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/uikit/panel_transition.h"
#include "platform/uikit/rounded_rect.h"
#include "platform/uikit/sy_widgets.h"
#include "platform/uikit/ui_kit.h"
#include "screens/screen_text.h"

namespace {

// At most one gate is recorded here. It does not own the gate; closing and destroying both clear
// it.
ParentalGate* g_showing = nullptr;

// The products run from 4 * 3 = 12 to 9 * 9 = 81, so the answer fits the two places OnDigit waits
// for. Wider ranges would need a change there and in ShowTyped. The generator is seeded once and
// kept between calls.
std::pair<int, int> RandomFactors() {
    static std::mt19937 random{std::random_device{}()};
    return {std::uniform_int_distribution<int>(4, 9)(random), std::uniform_int_distribution<int>(3, 9)(random)};
}

}  // namespace

ParentalGate* ParentalGate::Showing() { return g_showing; }

ParentalGate* ParentalGate::Open(Transform* parent, std::function<void()> onOpen) {
    // A gate still open is replaced and its action is not run. OnDestroy compares before clearing,
    // so the old gate cannot wipe the record of the new one even if it goes later.
    if (g_showing) GameObject::Destroy(g_showing->gameObject());
    ModalParts m = UIKit::CreateModal("ParentalGate", parent, {936, 1240}, "");
    LocalizedText::Attach(m.title, std::to_string(ScreenText::kGateTitle));
    // Lets the Hide in OnClickClose also remove the object, as each opening builds a new one.
    m.transition->destroyOnHide = true;
    auto* gate = m.root->gameObject()->AddComponent<ParentalGate>();
    gate->onOpen = std::move(onOpen);
    auto [a, b] = pickFactors ? pickFactors() : RandomFactors();
    gate->a = a;
    gate->b = b;
    Transform* card = m.card->transform();
    gate->question = ScreenText::Label("Question", card, ScreenText::kGateQuestion, UIStyle::kHeading,
                                       UIPlacement::Centered({0, 400}, {840, 100}), UIStyle::kInk, true, TextAnchor::MiddleCenter,
                                       {std::to_string(a), std::to_string(b)});
    ScreenText::Label("Hint", card, ScreenText::kGateHint, UIStyle::kCaption, UIPlacement::Centered({0, 318}, {840, 60}),
                      UIStyle::kInkSoft);
    RoundedRect* field = UIKit::CreateRounded("Answer", card, UIPlacement::Centered({0, 200}, {300, 130}), UIStyle::kPaper, 32);
    field->raycastTarget = false;
    gate->display = UIKit::CreateLabel("Typed", field->transform(), "", UIStyle::kTitle, UIPlacement::Centered({0, 0}, {280, 120}),
                                       UIStyle::kInk, true);
    // 1 2 3 / 4 5 6 / 7 8 9 / clear 0
    const float kKeyW = 228, kKeyH = 146, kGap = 22, kTop = 30;
    for (int digit = 0; digit <= 9; ++digit) {
        // Slots count from left to right, three to a row. Digit 5 is slot 4, the middle of the
        // second row: x = 0, y = 30 - 168 = -138. Digit 0 takes slot 10, the middle of the fourth
        // row, at y = 30 - 3 * 168 = -474; slot 9 to its left is left for the clear key.
        int slot = digit == 0 ? 10 : digit - 1;
        float x = (slot % 3 - 1) * (kKeyW + kGap), y = kTop - float(slot / 3) * (kKeyH + kGap);
        SYButton* key = UIKit::CreateButton("Key" + std::to_string(digit), card, UIPlacement::Centered({x, y}, {kKeyW, kKeyH}),
                                            std::to_string(digit), ButtonKind::Secondary);
        key->onClick.AddListener([gate, digit] { gate->OnDigit(digit); });
    }
    SYButton* clear = ScreenText::Button("Clear", card,
                                         UIPlacement::Centered({-(kKeyW + kGap), kTop - 3 * (kKeyH + kGap)}, {kKeyW, kKeyH}),
                                         ScreenText::kGateClear, ButtonKind::Secondary);
    clear->onClick.AddListener([gate] { gate->OnClear(); });
    if (m.close) m.close->onClick.AddListener([gate] { gate->OnClickClose(); });
    gate->ShowTyped();
    g_showing = gate;
    Debug::Log("parental gate open");
    return gate;
}

// Pads the typed digits with underscores: nothing typed shows "_ _", a single 4 shows "4 _".
void ParentalGate::ShowTyped() {
    if (!display) return;
    std::string shown;
    for (size_t i = 0; i < 2; ++i) {
        if (i) shown += ' ';
        shown += i < typed.size() ? typed[i] : '_';
    }
    display->SetText(shown);
}

void ParentalGate::OnDigit(int digit) {
    // The gate may still be on screen while it hides, so further taps are ignored once two digits
    // are in.
    if (typed.size() >= 2) return;
    typed += char('0' + digit);
    ShowTyped();
    if (typed.size() < 2) return;
    // The keys pass 0 to 9, so `typed` is two digits here and the conversion cannot fail. "07"
    // reads as 7, which is below the smallest product and counts as wrong.
    bool right = std::stoi(typed) == Answer();
    Debug::Log(std::string("parental gate: ") + (right ? "right answer" : "wrong answer"));
    // Moved into a local because OnClickClose drops `onOpen` and may destroy the gate.
    std::function<void()> action = right ? std::move(onOpen) : nullptr;
    onOpen = nullptr;
    if (!right) Toast::Instance()->Show(ScreenText::Get(ScreenText::kGateWrong));
    OnClickClose();
    // Runs last, when this gate is no longer recorded as showing, so the action may open another
    // panel or gate. It is skipped if the gate was opened without an action.
    if (action) action();
}

void ParentalGate::OnClear() {
    typed.clear();
    ShowTyped();
}

void ParentalGate::OnClickClose() {
    onOpen = nullptr;
    // Cleared at once rather than when the hiding ends, so Showing does not return a gate that is
    // on its way out.
    if (g_showing == this) g_showing = nullptr;
    if (auto* t = gameObject()->GetComponent<PanelTransition>())
        t->Hide();
    else
        GameObject::Destroy(gameObject());
}

// Covers a gate destroyed without being closed, for instance along with its parent.
void ParentalGate::OnDestroy() {
    if (g_showing == this) g_showing = nullptr;
}
