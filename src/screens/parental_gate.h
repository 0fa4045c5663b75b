#pragma once
// The parental gate: a small sum a young child cannot answer, between a tap on a grown-up
// setting (child mode, sharing usage data) and its change. It asks "What is A × B?" with A from
// 4 to 9 and B from 3 to 9 (so the answer has two digits), new each time the gate opens, and
// offers the ten digits, a clear key and a close button. The second digit typed decides: the
// right answer runs the gate's action and closes it; a wrong one closes it with a toast and
// changes nothing. Closing (or back) changes nothing either.
#include <functional>
#include <string>
#include <utility>

#include "platform/engine/component.h"

class Text;
class Transform;

class ParentalGate final : public Component {
public:
    int a = 0, b = 0;
    std::string typed;
    Text* question = nullptr;
    Text* display = nullptr;
    std::function<void()> onOpen;

    /// Opens a gate over `parent` with a new question; `onOpen` runs once, on the right answer.
    static ParentalGate* Open(Transform* parent, std::function<void()> onOpen);
    /// The gate now showing (null when none).
    static ParentalGate* Showing();
    /// Picks the factors (tests fix them); by default a random pair in the ranges above.
    static inline std::function<std::pair<int, int>()> pickFactors;

    int Answer() const { return a * b; }
    void OnDigit(int digit);
    void OnClear();
    void OnClickClose();

protected:
    void OnDestroy() override;

private:
    void ShowTyped();
};
