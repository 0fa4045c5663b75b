/*
 * Drives the level checker end to end: each test writes tables and SVG pictures into a fresh
 * folder, runs the checker and compares what it reports, mostly as text. Tests start from one
 * consistent set of tables and replace single tables to bring in known mistakes, so an expected
 * message can be traced to a cell. Sprite files have to be removed after the write, because
 * writing creates them. The last test runs the built executable and looks at its exit code and
 * output.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sys/wait.h>

#include "level-check/level_checker.h"

namespace fs = std::filesystem;

namespace {

// Two regions (a, b in document order, so fill order b, a), one stroke, two fill paths.
constexpr const char* kGoodPicture = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <g id="ts">
    <path fill="none" stroke="#eee" stroke-width="10" d="M10 10L90 10"/>
    <path fill="none" stroke="#eee" stroke-width="10" d="M10 60L90 60"/>
  </g>
  <g id="pt">
    <path id="a" fill="#ff0000" d="M0 0L50 0L50 50Z"/>
    <path id="b" fill="#00ff00" d="M50 50L100 50L100 100Z"/>
    <path id="line" fill="none" stroke="#000" stroke-width="2" d="M0 0L100 100"/>
  </g>
</svg>)svg";

// A pattern-filled region of two subpaths, no stroke, no fill path.
constexpr const char* kBadPicture = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <defs><pattern id="dots" width="4" height="4" patternUnits="userSpaceOnUse"><rect width="2" height="2" fill="#000"/></pattern></defs>
  <g id="pt">
    <path id="blob" fill="url(#dots)" d="M0 0L10 0L10 10Z M20 20L30 20L30 30Z"/>
  </g>
</svg>)svg";

// Region "flat" is a filled line: it encloses nothing.
constexpr const char* kFlatRegionPicture = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">
  <g id="ts"><path fill="none" stroke="#eee" stroke-width="10" d="M10 10L90 10"/></g>
  <g id="pt">
    <path id="flat" fill="#ff0000" d="M0 0L100 100"/>
    <line x1="0" y1="50" x2="100" y2="50" stroke="#000" stroke-width="2"/>
  </g>
</svg>)svg";

// The path tag is never closed, so this is malformed XML and fails in the parser before any
// convention is checked.
constexpr const char* kBrokenPicture = R"svg(<svg xmlns="http://www.w3.org/2000/svg"><g id="pt"><path d="M0 0L1 1"</g></svg>)svg";

using Files = std::map<std::string, std::string>;

// A small consistent set of tables over pictures 1 and 2.
Files GoodTables() {
    // Each table starts with a class line, a blank line, column names and column types, so data
    // begins in row 5 and "5:2" in a message is the second cell of the first data row. Picture 1
    // has two colour groups, split by a semicolon, for its two regions. Picture 2 has no row in
    // Svg配置, so it depends on a bubble of type 1, which is bubble 102.
    return {
        {"G关卡配置", "class\tLevelConfig\n\nid\tsvg_id\ttype\ttype_lv\nint\tint\tint\tint\n"
                      "1\t1\t5\t1\n2\t2\t10\t1\n"},
        {"Svg配置", "class\tSvgConfig\n\nid\tpeople\tbubbles\tfill_count\tfill_colors\nint\tstring\tint\tint\tstring\n"
                    "1\tgirl\t101\t2\t00FF00&0000FF;FF0000&FFFF00&ffffff\n"},
        {"Q气泡配置表", "class\tBubbles\n\nid\ttype\tdetail\nint\tint\tint\n101\t0\t1\n102\t1\t1\n"},
        {"J结算语言配置表", "class\tBill\n\nid\tlanguage\nint\tint\n1\t201\n2\t202\n"},
        {"T图集配置表", "class\tAtlasConfig\n\nid\tname\nint\tint\n5\t305\n10\t310\n"},
        {"Spine配置", "class\tSpineConfig\n\nid\tfill_slots\tfill_colors\nint\tstring\tstring\n1\tbody&arm;hat\t00FF00;FF0000\n"},
        {"L多语言配置表", "class\tLanguage\n\nid\tenglish\tchinese\nint\tstring\tstring\n"
                         "101\tHi {0}\t你好{0}\n102\tLook {0}\t看{0}\n201\tNice\t好\n202\tGreat\t棒\n305\tFirst\t一\n310\tTen\t十\n"},
    };
}

// Each test works in a folder named after itself, so tests do not see each other's files. Nothing
// is deleted afterwards: the files stay until the same test is set up again.
class LevelCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::path(GAME_BINARY_DIR) / "test-user-data" / "level-check" /
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Write only adds or overwrites files, so without this a table left by an earlier run
        // could stand in for one that a test leaves out.
        fs::remove_all(root);
        fs::create_directories(root / "tables");
        fs::create_directories(root / "SvgFiles");
    }
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before the checker runs. A second call overwrites files of the same name
    // and leaves the others.
    void Write(const Files& tables, const Files& pictures) const {
        for (const auto& [name, text] : tables) std::ofstream(root / "tables" / (name + ".tsv"), std::ios::binary) << text;
        for (const auto& [name, text] : pictures) std::ofstream(root / "SvgFiles" / (name + ".svg"), std::ios::binary) << text;
        // The sprite sources the good tables name.
        for (const char* folder : {"Head", "Thumbnail", "Atlas"}) fs::create_directories(root / folder);
        // The names follow cells of the good tables: girl from people, 1 and 2 from svg_id, 5 and
        // 10 from the album numbers in type.
        for (const char* file : {"Head/girl.svg", "Thumbnail/1.svg", "Thumbnail/2.svg", "Atlas/5.svg", "Atlas/10.svg"})
            std::ofstream(root / file) << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    }
    // The fourth option is the folder of skeletons; the skeleton test builds its own options to
    // point it at real files.
    LevelCheckReport Check() const {
        return LevelChecker::Run({(root / "tables").string(), (root / "SvgFiles").string(), root.string(), "", root.string()});
    }
    // One problem per line, used both for searching and as the failure text, so a failed test
    // shows the full report.
    static std::string All(const LevelCheckReport& r) {
        std::string s;
        for (const auto& p : r.problems) s += p.ToString() + "\n";
        return s;
    }
    // A plain substring search: the order of the problems does not matter, and an expected text
    // may stop before the end of the message.
    static bool Has(const LevelCheckReport& r, const std::string& text) { return All(r).find(text) != std::string::npos; }

    fs::path root;
};

}  // namespace

TEST_F(LevelCheckTest, ConsistentTablesAndPicturesPass) {
    Write(GoodTables(), {{"1", kGoodPicture}, {"2", kGoodPicture}});
    LevelCheckReport r = Check();
    EXPECT_TRUE(r.problems.empty()) << All(r);
    EXPECT_EQ(r.tables, 7);
    EXPECT_EQ(r.pictures, 2);
}

// Puts many mistakes into one run and looks for each message by its cell. The list is not
// exhaustive: further problems would not fail the test.
TEST_F(LevelCheckTest, TableProblemsNameFileRowAndColumn) {
    Files tables = GoodTables();
    // Album 5 gets levels 1, 3 and 4 (rows 5, 6 and 10), so level 2 is missing and the gap is
    // reported at row 5. Rows 7 and 8 both claim level 1 of album 10, and rows 9 and 10 share id
    // 5.
    tables["G关卡配置"] = "class\tLevelConfig\n\nid\tsvg_id\ttype\ttype_lv\nint\tint\tint\tint\n"
                         "1\t1\t5\t1\n2\t7\t5\t3\n3\t1\t10\t1\n4\t2\t10\t1\n5\t2\t4\t1\n5\t1\t5\t4\n";
    // Row 5 has no character, an unknown bubble and one colour group for two regions. In row 6 the
    // leading # makes the first colour invalid.
    tables["Svg配置"] = "class\tSvgConfig\n\nid\tpeople\tbubbles\tfill_count\tfill_colors\nint\tstring\tint\tint\tstring\n"
                       "1\t\t999\t2\tFF0000\n2\tboy\t101\t2\t#FF0000&00FF00;00FF00\n";
    // Row 5 has three slot groups for two regions. In row 6, "body&" splits into body and an empty
    // name. Row 7 repeats id 1 and gives one default colour for two groups.
    tables["Spine配置"] = "class\tSpineConfig\n\nid\tfill_slots\tfill_colors\nint\tstring\tstring\n"
                         "1\tbody;hat;shoe\t00FF00;FF0000;0000FF\n2\tbody&;hat\t00FF00;FF0000\n1\tbody;hat\t00FF00\n";
    // Two rows must carry the ids 1 and 2, so id 3 in row 6 is out of range; its term 999 is also
    // missing from the language table.
    tables["J结算语言配置表"] = "class\tBill\n\nid\tlanguage\nint\tint\n1\t201\n3\t999\n";
    // Erased before Write, so the file is never created.
    tables.erase("T图集配置表");
    Write(tables, {{"1", kGoodPicture}, {"2", kGoodPicture}});
    LevelCheckReport r = Check();
    const std::string levels = "tables/G关卡配置.tsv:", svg = "tables/Svg配置.tsv:", spine = "tables/Spine配置.tsv:";
    for (const std::string& expected : std::vector<std::string>{
             "tables/T图集配置表.tsv: error: the table is missing",
             levels + "6:2: error: column svg_id (B): picture 7 does not exist (SvgFiles/7.svg)",
             levels + "10:1: error: column id (A): id 5 is already the id of row 9",
             levels + "5:4: error: column type_lv (D): album 5 has no level 2",
             levels + "8:4: error: column type_lv (D): level 1 of album 10 is also given in row 7",
             svg + "5:2: error: column people (B): every picture row needs a character",
             svg + "5:3: error: column bubbles (C): bubble 999 has no row in Q气泡配置表",
             svg + "5:5: error: column fill_colors (E): 1 colour group(s) for the 2 region(s) of picture 1",
             svg + "6:5: error: column fill_colors (E): group 1, colour 1: \"#FF0000\" is not six hexadecimal digits",
             spine + "5:2: error: column fill_slots (B): 3 slot group(s) for the 2 region(s) of picture 1",
             spine + "6:2: error: column fill_slots (B): group 1 has an empty slot name",
             spine + "7:1: error: column id (A): id 1 is already the id of row 5",
             spine + "7:3: error: column fill_colors (C): 1 default colour(s) for 2 slot group(s)",
             "tables/J结算语言配置表.tsv:6:1: error: column id (A): remark ids must run 1..2",
             "tables/J结算语言配置表.tsv:6:2: error: column language (B): term 999 has no text in L多语言配置表",
         })
        EXPECT_TRUE(Has(r, expected)) << expected << "\n---\n" << All(r);
    // A level picture without a row draws a random bubble; the fixture has one of type 1.
    EXPECT_FALSE(Has(r, "no bubble has type 1"));
}

// Only skeleton 1 is written and it has no arm slot, so row 5 fails on that slot alone, while row
// 6 fails as a whole on its id.
TEST_F(LevelCheckTest, EverySlotOfTheSpineTableIsInItsSkeleton) {
    Files tables = GoodTables();
    tables["Spine配置"] = "class\tSpineConfig\n\nid\tfill_slots\tfill_colors\nint\tstring\tstring\n"
                         "1\tbody&arm;hat\t00FF00;FF0000\n2\tbody;hat\t00FF00;FF0000\n";
    Write(tables, {{"1", kGoodPicture}, {"2", kGoodPicture}});
    fs::create_directories(root / "SpineAnis");
    std::ofstream(root / "SpineAnis" / "1.json") << R"({"bones": [{"name": "root"}], "slots": [
        {"name": "body", "bone": "root"}, {"name": "hat", "bone": "root"}]})";
    LevelCheckOptions options{(root / "tables").string(), (root / "SvgFiles").string(), root.string(),
                              (root / "SpineAnis").string(), root.string()};
    LevelCheckReport r = LevelChecker::Run(options);
    const std::string spine = "tables/Spine配置.tsv:";
    EXPECT_TRUE(Has(r, spine + "5:2: error: column fill_slots (B): slot \"arm\" is not in the skeleton SpineAnis/1.json")) << All(r);
    EXPECT_TRUE(Has(r, spine + "6:1: error: column id (A): the skeleton SpineAnis/2.json does not exist")) << All(r);
    // Body occurs in both rows: it exists in skeleton 1, and the missing skeleton 2 is reported
    // once, not slot by slot.
    EXPECT_FALSE(Has(r, "slot \"body\"")) << All(r);
}

TEST_F(LevelCheckTest, PictureConventionsAndCellsTheGeneratorWouldRefuse) {
    Files tables = GoodTables();
    // The levels refer to all three pictures, which is what gets pictures 2 and 3 checked: a
    // picture that no table uses only earns a note.
    tables["G关卡配置"] = "class\tLevelConfig\n\nid\tsvg_id\ttype\ttype_lv\nint\tint\tint\tint\n"
                         "1\t1\t5\t1\n2\t2\t5\t2\n3\t3\t10\t1\n";
    tables["Q气泡配置表"] = "class\tBubbles\n\nid\ttype\tdetail\nint\tint\tint\n101\t0\t1\n102\t2\tx\n";
    Write(tables, {{"1", kGoodPicture}, {"2", kBadPicture}, {"3", kBrokenPicture}});
    LevelCheckReport r = Check();
    // The one region of picture 2 is reported twice, for its pattern fill and for its two
    // subpaths, as the two checks are independent. The load error of picture 3 repeats the path
    // because the parser's own message starts with it.
    for (const std::string& expected : std::vector<std::string>{
             "SvgFiles/2.svg: error: the \"pt\" group has no stroke to trace",
             "SvgFiles/2.svg: error: the picture has 1 region(s) but 0 fill path(s)",
             "SvgFiles/2.svg: error: region 1 of 1 (element \"blob\") is not filled with a solid colour",
             "SvgFiles/2.svg: error: region 1 of 1 (element \"blob\") is not a single subpath",
             "SvgFiles/3.svg: error: the picture does not load: SvgFiles/3.svg",
             "tables/Q气泡配置表.tsv:6:3: error: column detail (C): \"x\" is not an integer",
         })
        EXPECT_TRUE(Has(r, expected)) << expected << "\n---\n" << All(r);
}

// The draft has a region without area, yet the table run reports no problem for it, only a note.
// Checked on its own, the same file does give the problem.
TEST_F(LevelCheckTest, SinglePicturesOutsideTheTablesAndPicturesNoTableUses) {
    Write(GoodTables(), {{"1", kGoodPicture}, {"2", kGoodPicture}, {"77", kGoodPicture}, {"draft", kFlatRegionPicture}});
    LevelCheckReport all = Check();
    EXPECT_TRUE(all.problems.empty()) << All(all);
    std::string notes;
    for (const auto& n : all.notes) notes += n.file + ": " + n.message + "\n";
    // An exact comparison, so the order of the notes counts too: 77 before draft.
    EXPECT_EQ(notes, "SvgFiles/77.svg: no table uses this picture\nSvgFiles/draft.svg: no table uses this picture\n");

    // On their own: the line is a stroke, the filled line a region without area.
    const std::string draft = (root / "SvgFiles" / "draft.svg").string();
    // No tables are involved here, and problems carry the path as it was passed in, not one
    // relative to the root.
    LevelCheckReport one = LevelChecker::RunPictures({draft, (root / "SvgFiles" / "1.svg").string()});
    EXPECT_EQ(one.pictures, 2);
    // ASSERT ends the test on a mismatch, which protects the access to problems[0] below.
    ASSERT_EQ(one.problems.size(), 1u) << All(one);
    EXPECT_EQ(one.problems[0].ToString(),
              draft + ": error: region 1 of 1 (element \"flat\") has no area: a line or an outline that encloses nothing "
                      "cannot be coloured");
}

TEST_F(LevelCheckTest, RepeatedPicturesAndMissingSpriteSourcesAreNamed) {
    Files tables = GoodTables();
    // Level 3 shows picture 1 again, as level 2 of album 10, so the repeated picture is the only
    // mistake in this table.
    tables["G关卡配置"] = "class\tLevelConfig\n\nid\tsvg_id\ttype\ttype_lv\nint\tint\tint\tint\n"
                         "1\t1\t5\t1\n2\t2\t10\t1\n3\t1\t10\t2\n";
    Write(tables, {{"1", kGoodPicture}, {"2", kGoodPicture}});
    // Must come after Write, which would create both files again.
    fs::remove(root / "Head/girl.svg");
    fs::remove(root / "Thumbnail/2.svg");
    LevelCheckReport r = Check();
    const std::string levels = "tables/G关卡配置.tsv:";
    for (const std::string& expected : std::vector<std::string>{
             levels + "7:2: error: column svg_id (B): picture 1 is already shown by row 5",
             levels + "6:2: error: column svg_id (B): the thumbnail \"Thumbnail/2\" has no picture (Thumbnail/2.svg)",
             "tables/Svg配置.tsv:5:2: error: column people (B): the character head \"Head/girl\" has no picture (Head/girl.svg)",
         })
        EXPECT_TRUE(Has(r, expected)) << expected << "\n---\n" << All(r);
    // Together with the three texts above, this shows that nothing else is reported, such as a
    // second message for the repeated picture's thumbnail.
    EXPECT_EQ(r.problems.size(), 3u) << All(r);
}

TEST_F(LevelCheckTest, RandomBubblePoolMustNotBeEmptyWhenAPictureHasNoRow) {
    Files tables = GoodTables();
    // Both bubbles have type 0, so picture 2, which has no row in Svg配置, has no bubble to draw
    // from.
    tables["Q气泡配置表"] = "class\tBubbles\n\nid\ttype\tdetail\nint\tint\tint\n101\t0\t1\n102\t0\t1\n";
    Write(tables, {{"1", kGoodPicture}, {"2", kGoodPicture}});
    EXPECT_TRUE(Has(Check(), "tables/Q气泡配置表.tsv: error: no bubble has type 1, but the level pictures 2 have no row"));
}

TEST_F(LevelCheckTest, ExecutableExitsNonZeroAndListsProblems) {
    Files tables = GoodTables();
    tables["G关卡配置"] = "class\tLevelConfig\n\nid\tsvg_id\ttype\ttype_lv\nint\tint\tint\tint\n1\t9\t5\t1\n";
    Write(tables, {{"1", kGoodPicture}});
    const fs::path out = root / "out.txt";
    // The paths are quoted so that spaces in them survive the shell, and 2>&1 puts both output
    // streams into the same file.
    const std::string command = std::string("\"") + LEVEL_CHECK_EXECUTABLE + "\" --tables \"" + (root / "tables").string() +
                                "\" --pictures \"" + (root / "SvgFiles").string() + "\" --root \"" + root.string() +
                                "\" > \"" + out.string() + "\" 2>&1";
    // The result is a wait status, not the exit code. WEXITSTATUS has a meaning only after
    // WIFEXITED holds, hence the ASSERT before it.
    int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(out);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("tables/G关卡配置.tsv:5:2: error: column svg_id (B): picture 9 does not exist"), std::string::npos)
        << text;
    EXPECT_NE(text.find("problem(s)"), std::string::npos) << text;

    // Overwrites the faulty level table and adds picture 2 in the same folder, so the same command
    // now has to end with 0.
    Write(GoodTables(), {{"1", kGoodPicture}, {"2", kGoodPicture}});
    status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
