#pragma once
// A check of the live UI against the house rules, for tests and the screen gallery. It walks
// every live root canvas and reports, in canvas units:
//   - a tappable thing (a live Selectable a finger can reach: the pointer at its centre or half
//     way to a corner hits it, not a panel over it) whose hit area is under kMinHit in either direction;
//   - two reachable tappables whose hit areas overlap;
//   - a reachable tappable inside the safe margin (things in a scrolling list are left out of
//     this rule: they move through the margin);
//   - a text that does not fit its box at the size it is drawn, cuts a word to fit, or is
//     drawn below kMinText.
// Each problem is one line naming the objects by their paths.
#include <string>
#include <vector>

class GameObject;

class UIAudit final {
public:
    /// The problems of the UI as laid out now (runs the layout first).
    static std::vector<std::string> Check();
    /// "Canvas/Panel/Button" for messages.
    static std::string PathOf(const GameObject* g);
};
