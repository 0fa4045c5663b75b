#pragma once
// Every screen and panel of the game, by name, so that all of them can be looked at at once:
// `drawgame --headless --screens DIR` shows each registered screen in turn, at 1080 x 1920,
// 1080 x 2340 and 1440 x 1920 and in every language of the table, and writes
// DIR/<screen>-<language>-<W>x<H>.png. The widget-tree check walks the same screens.
//
// A screen is a setup function that brings the game from its album list (the gallery's resting
// state, every panel closed) to that screen; `frames` is how long its transitions take to
// settle before the picture is taken. Other panels register themselves the same way:
//
//   ScreenGallery::Register({"completed", [] { UIManager::instance->ShowCompletedPanel(); }, 40});
#include <functional>
#include <string>
#include <vector>

class GameObject;

struct GalleryScreen {
    std::string name;
    std::function<void()> setup;
    int frames = 30;
};

class ScreenGallery final {
public:
    static void Register(GalleryScreen screen);
    static const std::vector<GalleryScreen>& Screens();
    /// The screens of this game's own panels (registered once).
    static void RegisterBuiltIns();
    /// Brings the game back to its resting state: every panel closed, the album list shown.
    static void Reset();
    /// Also run by Reset: closes panels this module does not know of (other modules' screens).
    static void AddResetStep(std::function<void()> step);

    /// Starts the gallery run: a persistent driver that waits for the game to take input, then
    /// shows and photographs every screen into `dir` (names end in `sizeTag`, e.g. "1080x1920")
    /// in every language, and ends the program. The loading screen is photographed on the way.
    static void Start(const std::string& dir, const std::string& sizeTag);
    /// Files written by the run so far.
    static const std::vector<std::string>& written();
    /// What the widget-tree check (UIAudit) found on the screens so far; the run writes them to
    /// DIR/widget-check-<size>.txt too.
    static const std::vector<std::string>& problems();
};
