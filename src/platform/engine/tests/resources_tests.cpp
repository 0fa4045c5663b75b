/*
 * Tests how Resources finds, caches and builds things by name: typed assets through registered
 * loaders, object trees through templates, and plain files below the data folder. The fixture
 * builds a small data folder on disk, points Paths at it and supplies an empty scene for the
 * objects that templates create. Loaders, templates and folder paths are process-wide, so they are
 * cleared or put back around the tests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/paths.h"
#include "platform/engine/resources.h"
#include "platform/engine/test_support.h"

namespace fs = std::filesystem;

namespace {
// Remembers the path its loader was given, so a test can check the lookup without decoding an
// image.
struct FakeSprite {
    std::string path;
};

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::Clear();
        // Read before the ASSERT below, because TearDown runs even when SetUp fails and needs a
        // folder to restore.
        oldData = Paths::DataFolder();
        std::string tmpl = (fs::temp_directory_path() / "resources-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root = tmpl;
        fs::create_directories(root / "data" / "SvgFiles");
        // Twelve bytes with a NUL in the middle: 5 + 1 + 6. Reading it back whole shows that files
        // are handled as bytes and not as C strings.
        std::ofstream(root / "data" / "SvgFiles" / "10101.svg", std::ios::binary) << std::string("<svg>\0</svg>", 12);
        // Lies next to the data folder, so "../secret.txt" names a file that exists and a refusal
        // cannot be mistaken for a plain miss.
        std::ofstream(root / "secret.txt") << "outside";
        Paths::SetDataFolder((root / "data").string());
    }
    void TearDown() override {
        Resources::Clear();
        Paths::SetDataFolder(oldData);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string oldData;
    fs::path root;
    // As a member it is built before SetUp and destroyed after TearDown, so the scene is there for
    // the whole test.
    EngineTestScope scope;
};
}  // namespace

TEST_F(ResourcesTest, LoadsAreCachedAndAMissAnswersNullWithOneWarning) {
    int calls = 0;
    // Counts how often it is asked and knows just the names under "Head/"; for others it answers
    // null, as a loader does for a missing asset.
    Resources::RegisterLoader<FakeSprite>([&](const std::string& path) -> std::shared_ptr<FakeSprite> {
        ++calls;
        if (path.rfind("Head/", 0) != 0) return nullptr;
        return std::make_shared<FakeSprite>(FakeSprite{path});
    });
    auto a = Resources::Load<FakeSprite>("Head/Lily");
    auto b = Resources::Load<FakeSprite>("Head/Lily");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->path, "Head/Lily");

    LogCapture cap;
    EXPECT_EQ(Resources::Load<FakeSprite>("Thumbnail/99999"), nullptr);
    EXPECT_EQ(Resources::Load<FakeSprite>("Thumbnail/99999"), nullptr);
    EXPECT_EQ(cap.Count("Thumbnail/99999"), 1);
    EXPECT_TRUE(cap.Contains(LogType::Warning, "Thumbnail/99999"));
    // One call for Head/Lily and one for Thumbnail/99999: the repeat of each was answered from
    // what is remembered, misses included.
    EXPECT_EQ(calls, 2);

    // A type nobody registered a loader for is a miss too, and a loader that throws is contained.
    struct Unregistered {};
    EXPECT_EQ(Resources::Load<Unregistered>("Atlas/1"), nullptr);
    EXPECT_TRUE(cap.Contains(LogType::Warning, "Atlas/1"));
    // Atlas/1 has already been missed for this type, and that remembered miss must not hide the
    // new loader.
    Resources::RegisterLoader<Unregistered>([](const std::string&) -> std::shared_ptr<Unregistered> {
        throw std::runtime_error("bad PNG");
    });
    EXPECT_EQ(Resources::Load<Unregistered>("Atlas/1"), nullptr);  // the late loader is asked
    EXPECT_TRUE(cap.Contains(LogType::Error, "bad PNG"));

    // The test gives up its own references first, so that it no longer keeps the sprite in use
    // when the unload runs.
    a.reset();
    b.reset();
    Resources::UnloadUnusedAssets();
    EXPECT_NE(Resources::Load<FakeSprite>("Head/Lily"), nullptr);
    EXPECT_EQ(calls, 3);  // reloaded after the unload
}

TEST_F(ResourcesTest, TemplatesInstantiateUnderTheirParentAndAMissingOneIsHarmless) {
    // The builder makes a chain, panel, BG, Close, which the search by full path below follows
    // from the canvas down.
    Resources::RegisterTemplate("Panels/SettingsPanel", [](Transform* parent) {
        GameObject* panel = GameObject::Create("SettingsPanel", parent);
        GameObject::Create("BG", panel->transform());
        GameObject::Create("Close", panel->transform()->Find("BG"));
        panel->transform()->SetLocalPosition({0, 5, 0});
        return panel;
    });
    // A builder that ignores the parent still ends up under it.
    Resources::RegisterTemplate("Prefabs/MatrixItem", [](Transform*) { return GameObject::Create("Item"); });

    GameObject* canvas = GameObject::Create("UICanvas");
    // Moves the canvas off the origin so that local and world positions differ: the panel at local
    // (0, 5, 0) lies at (100, 5, 0) in the world, and mixing up the two would fail the position
    // check.
    canvas->transform()->SetLocalPosition({100, 0, 0});
    const Prefab* settings = Resources::LoadTemplate("Panels/SettingsPanel");
    ASSERT_NE(settings, nullptr);
    // One template is used twice and has to run its builder for each call, giving two separate
    // panels under the canvas.
    GameObject* first = Instantiate(settings, canvas->transform());
    GameObject* second = Instantiate(settings, canvas->transform());
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(canvas->transform()->childCount(), 2);
    EXPECT_NE(GameObject::Find("UICanvas/SettingsPanel/BG/Close"), nullptr);
    EXPECT_EQ(first->transform()->localPosition(), Vector3(0, 5, 0));

    GameObject* item = Instantiate(Resources::LoadTemplate("Prefabs/MatrixItem"), first->transform());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->transform()->parent(), first->transform());

    LogCapture cap;
    const Prefab* missing = Resources::LoadTemplate("SpineAnis/SpineAni_10101");
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(cap.Contains(LogType::Warning, "SpineAnis/SpineAni_10101"));
    // The null from a missed lookup may be passed straight on: it yields null and an error in the
    // log, and the canvas keeps its two children.
    EXPECT_EQ(Instantiate(missing, canvas->transform()), nullptr);
    EXPECT_TRUE(cap.Contains(LogType::Error, "null"));
    EXPECT_EQ(canvas->transform()->childCount(), 2);

    // Replacing a template keeps pointers handed out earlier working.
    Resources::RegisterTemplate("Panels/SettingsPanel", [](Transform* parent) { return GameObject::Create("V2", parent); });
    // `settings` was fetched before the replacement, yet it builds the new version, so the pointer
    // stands for the name and not for the builder it had then.
    EXPECT_EQ(Instantiate(settings, canvas->transform())->name(), "V2");
}

TEST_F(ResourcesTest, DataFilesAreReadButPathsThatLeaveTheFolderAreRefused) {
    auto svg = Resources::ReadDataFile("SvgFiles/10101.svg");
    ASSERT_TRUE(svg.has_value());
    EXPECT_EQ(*svg, std::string("<svg>\0</svg>", 12));

    LogCapture cap;
    EXPECT_FALSE(Resources::ReadDataFile("SvgFiles/404.svg").has_value());
    EXPECT_TRUE(cap.Contains(LogType::Warning, "SvgFiles/404.svg"));
    EXPECT_FALSE(Resources::ReadDataFile("SvgFiles").has_value());  // a folder is not a file

    // Paths that climb out, are absolute or are empty. "SvgFiles/../../secret.txt" goes one folder
    // down and two up, ending one above the data folder. Drive letters and backslashes are refused
    // on Linux as well.
    const char* refused[] = {"../secret.txt",        "SvgFiles/../../secret.txt", "..",
                             "/etc/passwd",          "C:/Windows/win.ini",        "SvgFiles\\..\\..\\secret.txt",
                             "",                     "a/../../secret.txt"};
    for (const char* p : refused) {
        SCOPED_TRACE(p);
        // Emptied for each path, so that an earlier refusal cannot satisfy the check for this one.
        cap.Clear();
        EXPECT_FALSE(Resources::ReadDataFile(p).has_value());
        EXPECT_TRUE(cap.Contains(LogType::Error, "refused"));
        EXPECT_FALSE(Resources::DataFilePath(p).has_value());
    }
    fs::create_directories(root / "data" / "Head");
    std::ofstream(root / "data" / "Head" / "Lily.png") << "png";
    // There is no Lily.jpg, so the search has to move on to the second extension.
    EXPECT_EQ(Resources::FindResourceFile("Head/Lily", {".jpg", ".png"}), root / "data" / "Head" / "Lily.png");
    EXPECT_FALSE(Resources::FindResourceFile("Head/Rose", {".png"}).has_value());
    // This would lead back to the existing Lily.png, but a path that steps out of the folder is
    // refused even if it returns.
    EXPECT_FALSE(Resources::FindResourceFile("../data/Head/Lily", {".png"}).has_value());

    // Sprites made at build time: found after the data folder, which wins for a name in both.
    const std::string builtBefore = Paths::BuiltDataFolder();
    // Rose exists in the built folder alone and Lily in both, which covers the fallback as well as
    // the precedence.
    fs::create_directories(root / "built" / "Head");
    std::ofstream(root / "built" / "Head" / "Rose.png") << "png";
    std::ofstream(root / "built" / "Head" / "Lily.png") << "png";
    Paths::SetBuiltDataFolder((root / "built").string());
    EXPECT_EQ(Resources::FindResourceFile("Head/Rose", {".png"}), root / "built" / "Head" / "Rose.png");
    EXPECT_EQ(Resources::FindResourceFile("Head/Lily", {".png"}), root / "data" / "Head" / "Lily.png");
    EXPECT_EQ(Resources::ReadResourceFile("Head/Rose", root / "built" / "Head" / "Rose.png"), std::optional<std::string>("png"));
    EXPECT_FALSE(Resources::FindResourceFile("../built/Head/Rose", {".png"}).has_value());
    // TearDown restores the data folder but not this one, so the test does it itself.
    Paths::SetBuiltDataFolder(builtBefore);

    // 18 characters, a NUL and 16 more make 35. A C file call would stop at the NUL and see just
    // the harmless first part, so the check has to look at the whole string.
    std::string withNul("SvgFiles/10101.svg\0../../secret.txt", 35);
    EXPECT_FALSE(Resources::IsSafeRelativePath(withNul));
    EXPECT_TRUE(Resources::IsSafeRelativePath("SvgFiles/..svg"));  // dots inside a name are fine
}
