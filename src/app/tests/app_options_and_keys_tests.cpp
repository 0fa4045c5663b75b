/*
 * Checks the command-line parser and the Escape key handler. The parser tests cover accepted
 * flags, defaults and rejected input, with an empty error string meaning success; the key test
 * pushes made-up SDL events and reads the engine's quit flag.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/app_options.h"
#include "app/app_platform.h"
#include "platform/engine/engine.h"
#include "platform/engine/test_support.h"

TEST(AppOptionsTest, ReadsEveryFlag) {
    ParsedOptions p = ParseAppOptions({"--headless", "--frames", "30", "--screenshot", "out.png", "--assets", "/a",
                                       "--width", "320", "--height", "240"});
    ASSERT_EQ(p.error, "");
    EXPECT_TRUE(p.options.headless);
    EXPECT_EQ(p.options.frames, 30);
    EXPECT_EQ(p.options.screenshotPath, "out.png");
    EXPECT_EQ(p.options.assetsDir, "/a");
    EXPECT_EQ(p.options.width, 320);
    EXPECT_EQ(p.options.height, 240);

    ParsedOptions robot = ParseAppOptions({"--autoplay", "--pick", "right", "--picture-out", "pic.png", "--linger", "5"});
    ASSERT_EQ(robot.error, "");
    EXPECT_EQ(robot.options.pick, "right");
    EXPECT_EQ(robot.options.pictureOutPath, "pic.png");
    EXPECT_EQ(robot.options.lingerSeconds, 5);

    ParsedOptions none = ParseAppOptions({});
    EXPECT_EQ(none.error, "");
    EXPECT_FALSE(none.options.headless);
    // An unset frame count must stay distinguishable from a given one, because main fills in the
    // robot's limit only when it is empty.
    EXPECT_FALSE(none.options.frames.has_value());
}

TEST(AppOptionsTest, RefusesWhatItCannotUnderstand) {
    // Covers missing values, unknown flags and choices, and numbers out of range; "12abc" must
    // fail as a whole instead of being read as 12.
    const std::vector<std::vector<std::string>> bad = {
        {"--frames"}, {"--frames", "ten"}, {"--frames", "0"}, {"--frames", "-3"}, {"--frames", "12abc"},
        {"--width", "99999"}, {"--fullscreen"}, {"--screenshot"},
        {"--pick"}, {"--pick", "left"}, {"--picture-out"}, {"--linger"}, {"--linger", "forever"}, {"--linger", "601"},
    };
    for (const auto& args : bad) EXPECT_NE(ParseAppOptions(args).error, "") << args[0];
}

TEST(AppPlatformTest, EscapeAsksTheEngineToQuit) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    EngineTestScope scope;
    InstallQuitOnEscape();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    SDL_PushEvent(&e);
    // Space goes first to show that another key does not quit. The flag is read straight after the
    // push, with no event polling between, so the handler has to react to the push itself.
    EXPECT_FALSE(Engine::Instance().quitRequested());
    e.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&e);
    EXPECT_TRUE(Engine::Instance().quitRequested());
    UninstallQuitOnEscape();
    // Nothing here takes the pushed events off the queue, so they are flushed before a later test
    // can see them.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
