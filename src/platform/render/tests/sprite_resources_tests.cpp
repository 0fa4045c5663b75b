/*
 * Writes a good and a corrupt PNG into a scratch data folder, then loads them through Resources as
 * Sprite objects, along with a path that has no file. The data folder setting is shared state, so
 * its old value is saved before the switch and put back at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/resources.h"
#include "platform/render/png_io.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_resources.h"
#include "platform/render/texture.h"

namespace fs = std::filesystem;

TEST(SpriteResourcesTest, LoadsPngSpritesByPathAndAnswersNullForBadOnes) {
    fs::path root = fs::path(Paths::UserDataFolder()) / "sprite-resources";
    fs::remove_all(root);
    fs::create_directories(root / "Atlas");
    std::vector<Color32> px(size_t(30) * 20, Color32(10, 20, 30, 255));
    px[0] = Color32(200, 0, 0, 255);  // bottom-left
    ASSERT_TRUE(PngIO::Write((root / "Atlas" / "album_5.png").string(), 30, 20, px.data()));
    // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
    // closed before anything loads it.
    std::ofstream(root / "Atlas" / "broken.png") << "not a picture";
    std::string previous = Paths::DataFolder();
    Paths::SetDataFolder(root.string());
    Resources::Clear();
    SpriteResources::Register();

    auto sprite = Resources::Load<Sprite>("Atlas/album_5");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->kind(), Sprite::Kind::Texture);
    EXPECT_EQ(sprite->rect(), Rect(0, 0, 30, 20));
    EXPECT_FLOAT_EQ(sprite->pixelsPerUnit(), 100);
    // 30 pixels at 100 per unit are 0.3 units wide, half of them left of the pivot, hence -0.15.
    EXPECT_EQ(sprite->bounds(), Rect(-0.15f, -0.1f, 0.3f, 0.2f));  // pivot at the centre
    EXPECT_EQ(sprite->texture()->GetPixel(0, 0), Color32(200, 0, 0, 255));
    EXPECT_EQ(Resources::Load<Sprite>("Atlas/album_5"), sprite);  // one object per path

    {
        LogCapture log;
        EXPECT_FALSE(Resources::Load<Sprite>("Atlas/broken"));
        EXPECT_TRUE(log.Contains(LogType::Error, "Atlas/broken"));
    }
    {
        LogCapture log;
        EXPECT_FALSE(Resources::Load<Sprite>("Atlas/missing"));
        EXPECT_EQ(log.Count("Atlas/missing"), 1);  // one warning for a plain miss
        EXPECT_FALSE(log.Contains(LogType::Error, "Atlas/missing"));
    }
    Resources::Clear();
    Paths::SetDataFolder(previous);
}
