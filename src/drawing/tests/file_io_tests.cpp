#include <gtest/gtest.h>

#include <string>

#include "drawing/file_io.h"
#include "platform/core/log.h"
#include "platform/engine/paths.h"
#include "platform/render/sprite.h"
#include "platform/vector/svg_parser.h"

namespace {
class FileIOTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = Paths::DataFolder();
        Paths::SetDataFolder(GAME_TEST_DATA_DIR);
    }
    void TearDown() override { Paths::SetDataFolder(previous); }
    std::string previous;
    LogCapture log;  // failed tasks log their exception once
};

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

TEST_F(FileIOTest, LoadsAPictureAsATextureSprite) {
    auto task = FileIO::LoadAsyncSprite("9002");
    ASSERT_TRUE(task.IsCompleted());
    ASSERT_FALSE(task.IsFaulted());
    const auto& sprite = task.Result();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 300, 200));
    EXPECT_EQ(sprite->bounds(), Rect(-1.5f, -1, 3, 2));
    EXPECT_TRUE(FileIO::LoadAsyncSprite("404").IsFaulted());
}
