/*
 * Checks that a console without a window still collects log lines, drops the oldest beyond its
 * limit, and can be destroyed while logging goes on.
 */
#include <gtest/gtest.h>

#include "platform/console/debug_console.h"
#include "platform/engine/game_object.h"
#include "platform/engine/test_support.h"

TEST(DebugConsole, KeepsTheRecentLogHeadless) {
    EngineTestScope scope;
    auto* console = GameObject::Create("DebugConsole")->AddComponent<DebugConsole>();
    EXPECT_FALSE(console->drawing());  // no window here
    // 405 lines and the error make 406, so the six oldest are dropped.
    for (size_t i = 0; i < DebugConsole::kMaxLines + 5; ++i) Debug::Log("line " + std::to_string(i));
    Debug::LogError("the last one");
    ASSERT_EQ(console->lines().size(), DebugConsole::kMaxLines);
    EXPECT_EQ(console->lines().back().text, "the last one");
    EXPECT_EQ(console->lines().back().type, LogType::Error);
    GameObject::Destroy(console->gameObject());
    scope.Frame();
    Debug::Log("after");  // the sink is gone with the console
}
