/*
 * Checks that pictures are loaded by name and that bad ones are refused with a useful message.
 * Each load hands back a task that the tests inspect at once, without waiting; a failure is kept
 * inside it and thrown when the result is asked for, which is how its text is read. Ready-made
 * pictures come from the test data folder, while oversized ones are written beside the build and
 * reached through a picture override. Both the data folder and the override are shared state, so
 * they are put back after use.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "drawing/file_io.h"
#include "platform/core/log.h"
#include "platform/engine/paths.h"
#include "platform/render/sprite.h"
#include "platform/vector/scene_limits.h"
#include "platform/vector/svg_parser.h"

namespace {
class FileIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old folder must be saved before it is replaced. TearDown restores it even when a
        // fatal assertion ends the test early, so later tests find their own folder.
        previous = Paths::DataFolder();
        Paths::SetDataFolder(GAME_TEST_DATA_DIR);
    }
    void TearDown() override { Paths::SetDataFolder(previous); }
    std::string previous;
    LogCapture log;  // failed tasks log their exception once
};

// Turns a failed task into its message by asking for the result and catching what it throws. A
// task that succeeded gives an empty text, in which no expected fragment can be found.
std::string FailureOf(const Task<std::shared_ptr<VectorScene>>& t) {
    try {
        t.Result();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST_F(FileIOTest, ReadsPicturesFromTheSvgFilesFolder) {
    EXPECT_EQ(FileIO::GetSvgStreamingAssetsPath("10106"), std::string(GAME_TEST_DATA_DIR) + "/SvgFiles/10106.svg");
    auto task = FileIO::GetVectorSceneInfoFromStreamingAssets("9001");
    // The task is already finished when it is returned, so its result can be read straight away.
    ASSERT_TRUE(task.IsCompleted());
    ASSERT_FALSE(task.IsFaulted()) << FailureOf(task);
    const auto& scene = task.Result();
    EXPECT_TRUE(scene->nodeIds.count("pt"));
    EXPECT_EQ(scene->viewport, Rect(0, 0, 800, 600));
}

TEST_F(FileIOTest, FailuresNameTheFileAndPlace) {
    struct Case {
        const char* name;
        const char* fragment;
    } cases[] = {
        {"9004", "9004.svg:2:4: malformed XML"},     // unterminated tags
        {"9003", "9003.svg:3:54: malformed d"},      // path data ends with a bare command
        {"404", "cannot open"},                      // no such file
        {"../SvgFiles/9001", "refused picture name"},  // climbs out of the data folder
    };
    for (const Case& c : cases) {
        auto task = FileIO::GetVectorSceneInfoFromStreamingAssets(c.name);
        ASSERT_TRUE(task.IsFaulted()) << c.name;
        EXPECT_NE(FailureOf(task).find(c.fragment), std::string::npos) << c.name << ": " << FailureOf(task);
    }
}

TEST_F(FileIOTest, PicturesBeyondTheLimitsAreRefusedWithOneLineNamingTheLimit) {
    // Pictures of any size end at once; each is written here, beside the build.
    const std::string dir = std::string(GAME_BINARY_DIR) + "/test-user-data/file-io-limits";
    std::filesystem::create_directories(dir);
    auto svg = [](const std::string& size, const std::string& body) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + size + ">" + body + "</svg>";
    };
    std::string manyShapes, longPath = "M0 0";
    // Counting up to and including the limit makes one shape too many, 10001 for a limit of 10000.
    // The long path likewise gets 20001 segments.
    for (size_t i = 0; i <= SceneLimits::kMaxShapes; ++i) manyShapes += "<path d=\"M0 0h1v1z\"/>";
    for (size_t i = 0; i <= SceneLimits::kMaxSegmentsPerShape; ++i) longPath += i % 2 ? "h1" : "v1";
    struct Case {
        const char* name;
        std::string text;
        const char* fragment;
    } cases[] = {
        {"huge-circle", svg("width=\"800\" height=\"600\"", "<circle r=\"1e30\"/>"), "the drawing spans 2e+30"},
        {"huge-size", svg("width=\"1e9\" height=\"1e9\"", "<rect width=\"5\" height=\"5\"/>"),
         "the picture's size 1e+09 × 1e+09 is out of range: the limit is 4096 a side"},
        {"infinite-coordinates", svg("width=\"800\" height=\"600\"", "<path transform=\"scale(1e38)\" d=\"M0 0L100 100\"/>"),
         "a point of the drawing is out of range"},
        {"number beyond a float", svg("width=\"800\" height=\"600\"", "<path d=\"M0 0L1e39 1\"/>"),
         "a number is out of range"},
        {"many-shapes", svg("width=\"800\" height=\"600\"", manyShapes), "more than 10000 shapes, the limit"},
        {"long-path", svg("width=\"800\" height=\"600\"", "<path d=\"" + longPath + "\"/>"),
         "path segments, more than the limit of 20000 per shape"},
        {"large-file", svg("width=\"800\" height=\"600\"", "<!--" + std::string(SceneLimits::kMaxFileBytes, ' ') + "-->"),
         "more than the limit of 8388608 bytes"},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name + ".svg";
        // The unnamed stream closes at the end of this statement, so the whole file is on disk
        // before it is loaded. Binary mode keeps the byte count exact for the file size limit.
        std::ofstream(path, std::ios::binary) << c.text;
        FileIO::SetPictureOverride("0", path);
        auto task = FileIO::GetVectorSceneInfoFromStreamingAssets("0");
        // Reset before the first assertion, because ASSERT_TRUE leaves the test on failure and the
        // override would stay for later loads of the same name.
        FileIO::SetPictureOverride("0", "");
        ASSERT_TRUE(task.IsFaulted()) << c.name;
        const std::string why = FailureOf(task);
        EXPECT_NE(why.find(c.fragment), std::string::npos) << c.name << ": " << why;
        // Searching backwards from position 0 can match just at the start, so this demands that
        // the message begins with the path.
        EXPECT_EQ(why.rfind(path, 0), 0u) << "names the file the user gave: " << why;
        EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    }
}

TEST_F(FileIOTest, LoadsAPictureAsATextureSprite) {
    auto task = FileIO::LoadAsyncSprite("9002");
    ASSERT_TRUE(task.IsCompleted());
    ASSERT_FALSE(task.IsFaulted());
    const auto& sprite = task.Result();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 300, 200));
    EXPECT_EQ(sprite->bounds(), Rect(-1.5f, -1, 3, 2));
    // A picture that does not exist gives a faulted task, not a finished one holding a null
    // sprite.
    EXPECT_TRUE(FileIO::LoadAsyncSprite("404").IsFaulted());
}
