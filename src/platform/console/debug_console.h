#pragma once
// The in-game debug console of Debug runs: a small Dear ImGui window over the game, collapsed
// at first, with the recent log lines (filterable, newest last) and the switches the game
// registers (checkboxes and number steppers). It draws only in a window (the SDL renderer
// device); headless runs keep the log buffer and draw nothing. Toggle it with F1 or the "`"
// key.
//
// The log buffer holds the last kMaxLines lines the log lets through.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/engine/component.h"

class DebugConsole final : public Component {
public:
    static constexpr size_t kMaxLines = 400;

    struct Line {
        LogType type;
        std::string text;
    };
    struct Switch {
        std::string name;
        std::function<bool()> get;
        std::function<void(bool)> set;
    };
    struct Number {
        std::string name;
        std::function<int()> get;
        std::function<void(int)> set;
        int min = 1, max = 100;
    };

    /// Switches and numbers shown by every console (the game registers its own).
    static void AddSwitch(Switch s);
    static void AddNumber(Number n);
    static const std::vector<Switch>& switches();
    static const std::vector<Number>& numbers();

    const std::deque<Line>& lines() const { return lines_; }
    bool shown = true;
    bool drawing() const { return imgui_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void TryAttach();
    void Draw();
    std::deque<Line> lines_;
    int sink_ = 0;
    int watch_ = 0;
    bool imgui_ = false;
    char filter_[64] = {};
    float box_[4] = {};  // x, y, width, height of the console window last drawn, window points
    bool boxShown_ = false;
};
