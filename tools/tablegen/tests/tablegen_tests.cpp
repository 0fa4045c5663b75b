/*
 * Tests the table generator at three depths. A fixture table that was generated and compiled
 * beforehand is loaded from its asset and read through its fields and getters. The row model, type
 * parser, code text and layout check are called directly, mostly on sheets built as strings, and
 * what goes wrong collects in a TableProblems list passed by the caller. Whole runs go through
 * RunTableGen with real files below GAME_BINARY_DIR, where exit code, messages and written files
 * are compared. Those sheet runs share one directory and one out.h, so a test that needs the
 * previous header must ask for it to be kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tablegen/excel_asset_creater.h"
#include "tablegen/excel_code_creater.h"
#include "tablegen/spreadsheet_reader.h"
#include "tablegen/table_gen_cli.h"
#include "tablegen/table_layout_check.h"
#include "tablegen/table_type.h"
#include "tablegen_fixture/all_types_excel_data.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as written, without newline translation. A file that cannot be
// opened gives an empty string, so a missing output shows up as a failed search in the caller.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A sheet from rows of cells joined by tabs.
std::string Sheet(std::initializer_list<std::string> rows) {
    // Each row gets its own newline, so the position in the list is the line number that messages
    // report. An empty string still takes up a line, as the caption row does in many of the sheets
    // below.
    std::string text;
    for (const auto& r : rows) text += r + "\n";
    return text;
}

// Problems are added to the caller's list, which the tests check before relying on the data. The
// table name given here is also the file name the asset test looks for.
ExcelMediumData Read(const std::string& text, TableProblems& problems) {
    return SpreadsheetReader::ReadText(text, "测试表", "tables/测试表.tsv", problems);
}

// Exit code plus the captured output and error streams of one run.
struct CliResult {
    int code;
    std::string out, err;
};

// Runs the whole command on a sheet written to disk. The --shown-as value replaces the machine's
// own path in messages, so expected texts can start with "tables/" on any build directory.
CliResult RunOn(const std::string& sheetText, const std::string& name = "Broken", bool fresh = true) {
    fs::path dir = fs::path(GAME_BINARY_DIR) / "test-user-data" / "tablegen-cli";
    fs::create_directories(dir);
    fs::path sheet = dir / (name + ".tsv");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // sheet before the generator opens it.
    std::ofstream(sheet, std::ios::binary) << sheetText;
    // All runs write the same out.h. Without this removal, a header left by an earlier run would
    // look like output of this one; passing fresh as false keeps it for the comparison of
    // timestamps.
    if (fresh) fs::remove(dir / "out.h");
    std::ostringstream out, err;
    int code = RunTableGen({sheet.string(), "--header", (dir / "out.h").string(), "--asset-dir", (dir / "assets").string(),
                            "--shown-as", "tables/" + name + ".tsv"},
                           out, err);
    return {code, out.str(), err.str()};
}

}  // namespace

// ---- the generated fixture: every type text, compiled and loaded ---------------------------------

class GeneratedAllTypes : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Init comes after the load and before any
    // lookup by id, and the tests afterwards only read the shared table.
    static void SetUpTestSuite() {
        std::string asset = ReadFile(fs::path(TABLEGEN_FIXTURE_ASSET_DIR) / "AllTypes.asset");
        table = std::make_unique<AllTypesExcelData>(AllTypesAssetAssignment::LoadAsset(asset));
        table->Init();
    }
    // Releases the table after the last test of the suite, rather than at program exit.
    static void TearDownTestSuite() { table.reset(); }
    static inline std::unique_ptr<AllTypesExcelData> table;
};

// Row 7 has a value in every column, so each field is compared with parsed data and not with a
// default. The null check is an ASSERT because the following lines dereference the row.
TEST_F(GeneratedAllTypes, ScalarsAndTextsOfAFullRow) {
    const AllTypesExcelItem* row = table->GetAllTypesExcelItem(7);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->count, 12);
    EXPECT_EQ(row->ratio, 0.5f);
    EXPECT_TRUE(row->flag);
    EXPECT_EQ(row->name, "apple");
    EXPECT_EQ(row->ints, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(row->floats, (std::vector<float>{0.5f, 1.5f}));
    EXPECT_EQ(row->flags, (std::vector<bool>{true, false}));
    // The trailing empty element counts: the list has three words, the last one being an empty
    // string.
    EXPECT_EQ(row->words, (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(row->grid, (std::vector<IntArr>{{{1, 2}}, {{3, 4, 5}}}));
    // An empty second row remains a row without elements, so the outer size is still 2 and later
    // row indexes would not shift.
    EXPECT_EQ(row->fgrid, (std::vector<FloatArr>{{{0.5f}}, {{}}}));
    EXPECT_EQ(row->bgrid, (std::vector<BoolArr>{{{true}}, {{false, true}}}));
    // For strings the empty second row differs from the number grids: it holds one empty string
    // instead of no elements.
    EXPECT_EQ(row->wgrid, (std::vector<StringArr>{{{"a", "b"}}, {{""}}}));
}

TEST_F(GeneratedAllTypes, VectorsColoursAndEnumsOfAFullRow) {
    const AllTypesExcelItem* row = table->GetAllTypesExcelItem(7);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->v2, Vector2(0.5f, 1));
    EXPECT_EQ(row->v3, Vector3(1, 2, 3));
    EXPECT_EQ(row->v2i, Vector2Int(3, 4));
    EXPECT_EQ(row->v3i, Vector3Int(5, 6, 7));
    EXPECT_EQ(row->v2s, (std::vector<Vector2>{{0, 0}, {1, 2}}));
    EXPECT_EQ(row->v3s, (std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(row->v2is, (std::vector<Vector2Int>{{1, 1}, {2, 2}}));
    EXPECT_EQ(row->v3is, (std::vector<Vector3Int>{{1, 2, 3}}));
    EXPECT_EQ(row->v2g, (std::vector<Vector2Arr>{{{{0, 0}, {1, 1}}}, {{{2, 2}}}}));
    EXPECT_EQ(row->v3g, (std::vector<Vector3Arr>{{{{1, 2, 3}}}, {{}}}));
    EXPECT_EQ(row->v2ig, (std::vector<Vector2IntArr>{{{{1, 2}}}, {{{3, 4}, {5, 6}}}}));
    EXPECT_EQ(row->v3ig, (std::vector<Vector3IntArr>{{{{1, 2, 3}}}, {{}}}));
    EXPECT_EQ(row->tint, Color(1, 0, 0, 1));
    EXPECT_EQ(row->tint32, Color32(255, 128, 0, 10));
    // The components are red, green, blue, alpha on a scale of 0 to 1, whereas Color32 below uses
    // bytes of 0 to 255.
    EXPECT_EQ(row->tints, (std::vector<Color>{{1, 0, 0, 1}, {0, 1, 0, 0.5f}}));
    EXPECT_EQ(row->tint32s, (std::vector<Color32>{{0, 0, 255, 255}}));
    EXPECT_EQ(row->tintg, (std::vector<ColorArr>{{{{1, 1, 1, 1}}}, {{{0, 0, 0, 1}}}}));
    EXPECT_EQ(row->tint32g, (std::vector<Color32Arr>{{{{1, 2, 3, 255}, {4, 5, 6, 255}}}, {{}}}));
    EXPECT_EQ(row->shade, FixtureShade::Dark);
    EXPECT_EQ(row->shades, (std::vector<FixtureShade>{FixtureShade::Light, FixtureShade::Dark}));
    EXPECT_EQ(row->shadeg, (std::vector<EnumArr<FixtureShade>>{{{FixtureShade::None, FixtureShade::Dark}},
                                                               {{FixtureShade::Light}}}));
}

TEST_F(GeneratedAllTypes, CommentAndEmptyRowsAreSkippedAndShortRowsReadAsAbsent) {
    // The size is asserted first because the next three lines index the items directly.
    ASSERT_EQ(table->items.size(), 3u);
    EXPECT_EQ(table->items[0].id, 7);
    EXPECT_EQ(table->items[1].id, 8);
    EXPECT_EQ(table->items[2].id, 9);
    const AllTypesExcelItem* shortRow = table->GetAllTypesExcelItem(8);
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(shortRow->count, 5);
    EXPECT_EQ(shortRow->name, std::nullopt);  // beyond the end of the row: no text at all
    EXPECT_TRUE(shortRow->ints.empty());
    // An absent colour becomes white, not a colour of zeros, while an absent enum becomes the
    // entry with value 0.
    EXPECT_EQ(shortRow->tint, Color::white());
    EXPECT_EQ(shortRow->shade, FixtureShade::None);
}

// Getters do not fail on an unknown id or an index out of range; they return the default of the
// element type. Callers that must tell a missing row from a stored 0 have to use the item lookup,
// which can return null.
TEST_F(GeneratedAllTypes, GettersAnswerDefaultsForAbsentRowsAndIndexes) {
    EXPECT_EQ(table->GetCount(7), 12);
    EXPECT_EQ(table->GetCount(404), 0);
    EXPECT_EQ(table->GetName(404), std::nullopt);
    EXPECT_EQ(table->GetName(7), "apple");
    // An int[][] column has three getters: the rows, one row, one element.
    EXPECT_EQ(table->GetGrid(7).size(), 2u);
    // Indexes count from 0. Row 7 has the grid {1,2}, {3,4,5}, so index 1 is the second row, (1,
    // 2) is its last element 5, and (1, 3) is one past the end and gives 0.
    EXPECT_EQ(table->GetGrid(7, 1), (IntArr{{3, 4, 5}}));
    EXPECT_EQ(table->GetGrid(7, 1, 2), 5);
    EXPECT_EQ(table->GetGrid(7, 1, 3), 0);
    // The grid has two rows, so row index 2 is already outside and yields an empty row.
    EXPECT_EQ(table->GetGrid(7, 2), IntArr{});
    // A negative index is handled like one past the end.
    EXPECT_EQ(table->GetGrid(7, -1, 0), 0);
    EXPECT_EQ(table->GetGrid(404, 0, 0), 0);
    EXPECT_EQ(table->GetInts(7, 2), 3);
    EXPECT_EQ(table->GetInts(7, 3), 0);
    EXPECT_EQ(table->GetFlags(7, 0), true);
    EXPECT_EQ(table->GetWords(7, 1), "b");
    // An element of a string list falls back to an empty string, unlike the plain string column
    // above, whose getter answers nullopt.
    EXPECT_EQ(table->GetWords(404, 0), "");
    EXPECT_EQ(table->GetTint32g(7, 0, 1), Color32(4, 5, 6, 255));
    EXPECT_EQ(table->GetShades(7, 1), FixtureShade::Dark);
    // The index walks rows in spreadsheet order.
    std::vector<int> ids;
    for (const auto& [id, row] : table->itemDic) ids.push_back(row->id);
    EXPECT_EQ(ids, (std::vector<int>{7, 8, 9}));
}

// ---- the model and the generated text -----------------------------------------------------------

TEST(ExcelMediumData, RowMapsSkipCommentsAndGiveAbsentCellsForShortRows) {
    // The model is filled by hand here, without the reader, to show what the row maps need: both
    // names and rows must be present, otherwise the result is nullopt.
    ExcelMediumData data;
    EXPECT_EQ(data.GetAllRowItemDicList(), std::nullopt);  // no names
    data.propertyNameArray = std::vector<std::string>{"id", "#note", "name"};
    EXPECT_EQ(data.GetAllRowItemDicList(), std::nullopt);  // no rows
    // Both annotation lists hold positions counted from 0: column 1 is "#note" and, two lines on,
    // row 1 is the one starting with "#".
    data.annotationColList = {1};
    data.allRowItemList = {{"1", "x", "a"}, {"#", "comment"}, {}, {"2"}};
    data.annotationRowList = {1};
    auto rows = data.GetAllRowItemDicList();
    ASSERT_TRUE(rows);
    // Of four rows, the comment row and the empty one drop out, leaving ids 1 and 2.
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0], (ExcelMediumData::RowItemDic{{"id", "1"}, {"name", "a"}}));
    // The short row still has a "name" key, with nullopt as its value, so every map has the same
    // keys whatever the length of its row.
    EXPECT_EQ((*rows)[1], (ExcelMediumData::RowItemDic{{"id", "2"}, {"name", std::nullopt}}));
}

TEST(ExcelCodeCreater, GeneratedTextHasTheTableShape) {
    EXPECT_EQ(ExcelCodeCreater::CreateCodeStrByExcelData(nullptr), std::nullopt);
    TableProblems problems;
    // The rows are class name, captions, field names, types and then data. The mixed spellings INT
    // and Int both have to end up as int in the getters checked below.
    auto data = Read(Sheet({"class\tLevelConfig", "关卡id\t\t图集id", "id\t#memo\ttype\tsvg_id\tcells",
                            "int\tstring\tINT\tInt\tint[][]", "1\tx\t5\t10101\t1|2"}),
                     problems);
    ASSERT_TRUE(problems.empty());
    std::string code = *ExcelCodeCreater::CreateCodeStrByExcelData(&data);
    // Searching backwards from position 0 can only match at the start, so this checks that the
    // text begins with the banner.
    EXPECT_EQ(code.rfind("/*Auto Create, Don't Edit !!!*/\n\n", 0), 0u);
    for (const char* part :
         {"struct LevelConfigExcelItem final : ExcelItemBase", "class LevelConfigExcelData final : public ExcelDataBase<LevelConfigExcelItem>",
          "struct LevelConfigAssetAssignment final", "std::vector<LevelConfigExcelItem> items;",
          "ExcelIndex<int, LevelConfigExcelItem> itemDic;", "const LevelConfigExcelItem* GetLevelConfigExcelItem(int id) const",
          "// --- Get Method ---", "int GetType(int id) const", "int GetSvg_id(int id) const",
          "const std::vector<IntArr>& GetCells(int id) const", "const IntArr& GetCells(int id, int index) const",
          "int GetCells(int id, int index1, int index2) const", "/// 关卡id", "/// 图集id"})
        EXPECT_NE(code.find(part), std::string::npos) << part;
    // A comment column gets no field, no getter and no assignment; the key gets no getter.
    EXPECT_EQ(code.find("memo"), std::string::npos);
    EXPECT_EQ(code.find("GetId("), std::string::npos);

    // The two switches work independently: without the item and data classes the assignment struct
    // is still written, and the other way round below.
    data.isCreateCSharp = false;
    code = *ExcelCodeCreater::CreateCodeStrByExcelData(&data);
    EXPECT_EQ(code.find("struct LevelConfigExcelItem"), std::string::npos);
    EXPECT_NE(code.find("struct LevelConfigAssetAssignment"), std::string::npos);
    data.isCreateCSharp = true;
    data.isCreateAssignment = false;
    code = *ExcelCodeCreater::CreateCodeStrByExcelData(&data);
    EXPECT_EQ(code.find("AssetAssignment"), std::string::npos);
}

// An unknown text still yields a field type, the optional string, so FieldType alone does not
// reveal a bad type; callers have to look at known. The enum prefix must be lower case, and at
// most two pairs of brackets are accepted.
TEST(TableType, TypeTextsAreMatchedInAnyCaseExceptTheEnumPrefix) {
    struct Case {
        const char* text;
        bool known;
        const char* field;
    } cases[] = {
        {"int", true, "int"},
        {"Int", true, "int"},
        {"INT", true, "int"},
        {"string", true, "std::optional<std::string>"},
        {"String[]", true, "std::vector<std::string>"},
        {"float[][]", true, "std::vector<FloatArr>"},
        {"Vector2Int[]", true, "std::vector<Vector2Int>"},
        {"color32[][]", true, "std::vector<Color32Arr>"},
        {"enum|Shade", true, "Shade"},
        {"enum[]|a/b.h|Shade", true, "std::vector<Shade>"},
        {"enum[][]|Shade", true, "std::vector<EnumArr<Shade>>"},
        {"Enum|Shade", false, "std::optional<std::string>"},
        {"enum", false, "std::optional<std::string>"},
        {"int[][][]", false, "std::optional<std::string>"},
        {"long", false, "std::optional<std::string>"},
    };
    for (const Case& c : cases) {
        TableType t = TableType::Parse(c.text);
        EXPECT_EQ(t.known, c.known) << c.text;
        EXPECT_EQ(t.FieldType(), c.field) << c.text;
    }
    // Between the prefix and the type name, a part separated by "|" is taken as a header: here
    // "a/b.h" is the header and Shade the type.
    EXPECT_EQ(TableType::Parse("enum[]|a/b.h|Shade").enumHeaders, (std::vector<std::string>{"a/b.h"}));
}

// A table whose data rows are all comments has an empty row list, which is different from the
// nullopt given when no rows are set. Both "#" and "#2" mark a comment row.
TEST(ExcelAssetCreater, OnlyCommentRowsGiveNoRowsAndNoAsset) {
    TableProblems problems;
    auto data = Read(Sheet({"class\tEmpty", "", "id\tname", "int\tstring", "#\tnothing here", "#2\tnor here"}), problems);
    ASSERT_TRUE(problems.empty());
    EXPECT_EQ(data.GetAllRowItemDicList()->size(), 0u);
    fs::path dir = fs::path(GAME_BINARY_DIR) / "test-user-data" / "tablegen-empty";
    // With nothing to store, CreateAsset returns false and leaves no file behind.
    EXPECT_FALSE(ExcelAssetCreater::CreateAsset(data, dir.string(), problems));
    EXPECT_FALSE(fs::exists(dir / "测试表.asset"));
}

// ---- problems stop the build, naming file, row and column ---------------------------------------

TEST(TableGenCli, ProblemsNameFileRowAndColumnAndFail) {
    // Positions in a message count from 1, as row and then column: 4:2 is the type cell of column
    // B, and data starts at row 5. Problems of the whole file carry no position. Ids are compared
    // as numbers, so "07" in row 7 repeats the 7 of row 5. The limits are those of the C++ types:
    // 4294967296 is above the int maximum of 2147483647, and 1e39 is above the float maximum of
    // about 3.4e38.
    struct Case {
        const char* what;
        std::string sheet;
        const char* message;
    } cases[] = {
        {"unknown type", Sheet({"class\tT", "", "id\tsize", "int\tlong", "1\t2"}),
         "tables/Broken.tsv:4:2: error: column size (B): unknown type text \"long\""},
        {"word in an int column", Sheet({"class\tT", "", "id\tsvg_id", "int\tint", "1\t10101", "2\t1O1O2"}),
         "tables/Broken.tsv:6:2: error: column svg_id (B): \"1O1O2\" is not an integer"},
        {"int out of range", Sheet({"class\tT", "", "id\tsvg_id", "int\tint", "1\t4294967296"}),
         "tables/Broken.tsv:5:2: error: column svg_id (B): \"4294967296\" is out of range for an int"},
        {"float out of range", Sheet({"class\tT", "", "id\tf", "int\tfloat[]", "1\t1|1e39"}),
         "tables/Broken.tsv:5:2: error: column f (B): \"1e39\" is out of range for a float"},
        {"duplicate row id", Sheet({"class\tT", "", "id\tx", "int\tint", "7\t1", "8\t2", "07\t3"}),
         "tables/Broken.tsv:7:1: error: column id (A): id 07 is already the id of row 5; the game refuses to load a table with a repeated id"},
        {"duplicate text id", Sheet({"class\tT", "", "name\tx", "string\tint", "a\t1", "a\t2"}),
         "tables/Broken.tsv:6:1: error: column name (A): name a is already the name of row 5"},
        // Found by fuzzing: a UTF-16 surrogate written as UTF-8 passed the reader and stopped
        // the generator with an exception when it wrote the asset.
        {"surrogate in a cell", Sheet({"class\tT", "", "id\ttext", "int\tstring", "1\t\xED\xBC\x81"}),
         "tables/Broken.tsv:5: error: the file is not UTF-8 text"},
        {"overlong form", Sheet({"class\tT", "", "id\ttext", "int\tstring", "1\t\xE0\x80\xAF"}),
         "tables/Broken.tsv:5: error: the file is not UTF-8 text"},
        {"bad array element", Sheet({"class\tT", "", "id\tlist", "int\tfloat[]", "1\t1|x"}),
         "tables/Broken.tsv:5:2: error: column list (B): \"x\" is not a number"},
        {"short vector", Sheet({"class\tT", "", "id\tpos", "int\tvector3", "1\t1,2"}),
         "tables/Broken.tsv:5:2: error: column pos (B): \"1,2\" has 2 component(s), 3 are needed"},
        {"colour byte", Sheet({"class\tT", "", "id\tc", "int\tcolor32", "1\t255,0,300"}),
         "tables/Broken.tsv:5:2: error: column c (B): component 3 of \"255,0,300\" is not an integer 0..255"},
        {"bool", Sheet({"class\tT", "", "id\ton", "int\tbool", "1\tyes"}),
         "tables/Broken.tsv:5:2: error: column on (B): \"yes\" is neither true nor false"},
        {"no class row", Sheet({"id\tname", "", "id", "int", "1"}),
         "tables/Broken.tsv:1:1: error: row 1 must start with the word class"},
        {"bad field name", Sheet({"class\tT", "", "id\tsvg id", "int\tint", "1\t2"}),
         "tables/Broken.tsv:3:2: error: the field name \"svg id\" is not usable"},
        {"duplicate name", Sheet({"class\tT", "", "id\tx\tx", "int\tint\tint", "1\t2\t3"}),
         "tables/Broken.tsv:3:3: error: column x (C): the name is already used by column B"},
        {"missing type", Sheet({"class\tT", "", "id\tx", "int", "1\t2"}),
         "tables/Broken.tsv:4:2: error: column x (B): the column has no type text"},
        {"no data rows", Sheet({"class\tT", "", "id", "int", "#1"}), "tables/Broken.tsv: error: the table has no data rows"},
        {"stray cell", Sheet({"class\tT", "", "id\tx", "int\tint", "1\t2\t3"}),
         "tables/Broken.tsv:5:3: error: cell \"3\" lies outside every column"},
        {"unclosed quote", Sheet({"class\tT", "", "id\tx", "int\tstring", "1\t\"abc"}),
         "tables/Broken.tsv:5:2: error: a quoted cell is never closed"},
        {"comment key", Sheet({"class\tT", "", "#id\tx", "int\tint", "1\t2"}),
         "tables/Broken.tsv:3:1: error: the first column is the row key"},
        {"vector key", Sheet({"class\tT", "", "id\tx", "vector2\tint", "1,2\t2"}),
         "tables/Broken.tsv:4:1: error: column id (A): the row key must be"},
    };
    for (const Case& c : cases) {
        CliResult r = RunOn(c.sheet);
        EXPECT_EQ(r.code, 1) << c.what;
        // Only part of the error output has to match, so a run may report more than this message;
        // on failure the whole output is printed beside the case name.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
        // RunOn removed out.h beforehand, so finding one here would mean that this failing run
        // wrote it.
        EXPECT_FALSE(fs::exists(fs::path(GAME_BINARY_DIR) / "test-user-data" / "tablegen-cli" / "out.h")) << c.what;
    }
}

TEST(TableGenCli, WritesHeaderAndAssetAndQuotedCellsKeepTabsAndQuotes) {
    // The byte order mark is a separate literal because a hex escape takes in every hex digit that
    // follows, and the "c" of "class" is one. The mark and the carriage return after the first
    // data row must not reach the output. Inside quotes a doubled quote stands for one, and a tab
    // or newline belongs to the cell.
    CliResult r = RunOn(Sheet({"\xEF\xBB\xBF" "class\tQuoted", "", "id\ttext", "int\tstring",
                               "1\t\"tab\there, \"\"quoted\"\"\"\r", "2\t\"two\nlines\""}),
                        "Quoted");
    ASSERT_EQ(r.code, 0) << r.err;
    fs::path dir = fs::path(GAME_BINARY_DIR) / "test-user-data" / "tablegen-cli";
    EXPECT_NE(ReadFile(dir / "out.h").find("struct QuotedExcelItem"), std::string::npos);
    std::string asset = ReadFile(dir / "assets" / "Quoted.asset");
    // In a raw string the backslashes are literal, so this looks for the escaped form in the
    // asset. The closing bracket right after the text shows that the carriage return was dropped.
    EXPECT_NE(asset.find(R"([1,"tab\there, \"quoted\""])"), std::string::npos) << asset;
    EXPECT_NE(asset.find(R"([2,"two\nlines"])"), std::string::npos) << asset;

    // Unchanged output is not rewritten, so the build does not recompile what uses it.
    auto stamp = fs::last_write_time(dir / "out.h");
    // Setting the time back an hour makes a rewrite visible even where file times are coarse,
    // since both runs may fall within the same tick.
    fs::last_write_time(dir / "out.h", stamp - std::chrono::hours(1));
    // The time is read back because the file system may have rounded the value just set.
    stamp = fs::last_write_time(dir / "out.h");
    // The same table without the byte order mark and carriage return, so the generated header is
    // identical. Passing false keeps the out.h whose time was just changed.
    ASSERT_EQ(RunOn(Sheet({"class\tQuoted", "", "id\ttext", "int\tstring", "1\t\"tab\there, \"\"quoted\"\"\"",
                           "2\t\"two\nlines\""}),
                    "Quoted", false)
                  .code,
              0);
    EXPECT_EQ(fs::last_write_time(dir / "out.h"), stamp);
}

TEST(TableGenCli, EmbedsAssetsByName) {
    fs::path dir = fs::path(GAME_BINARY_DIR) / "test-user-data" / "tablegen-embed";
    fs::create_directories(dir);
    std::ofstream(dir / "图集.asset", std::ios::binary) << "{\"a\":1}";
    std::ostringstream out, err;
    // The first argument after --embed is the source file to write; the assets follow it.
    ASSERT_EQ(RunTableGen({"--embed", (dir / "e.cpp").string(), (dir / "图集.asset").string()}, out, err), 0) << err.str();
    std::string code = ReadFile(dir / "e.cpp");
    // The name appears as the octal values of its UTF-8 bytes: the first character is E5 9B BE,
    // which is 345 233 276.
    EXPECT_NE(code.find("\"\\345\\233\\276\\351\\233\\206\""), std::string::npos);  // the name, escaped
    EXPECT_NE(code.find("123,34,97,34,58,49,125"), std::string::npos);             // {"a":1}
    std::ostringstream out2, err2;
    // An asset that cannot be found makes the command fail with code 1.
    EXPECT_EQ(RunTableGen({"--embed", (dir / "e.cpp").string(), (dir / "missing.asset").string()}, out2, err2), 1);
}

TEST(TableLayoutCheck, IdentifiersAndGetterClashes) {
    EXPECT_TRUE(TableLayoutCheck::IsIdentifier("svg_id"));
    EXPECT_FALSE(TableLayoutCheck::IsIdentifier("1st"));
    // A well-formed word is still refused when it is a C++ keyword, because names become members
    // of the generated structs.
    EXPECT_FALSE(TableLayoutCheck::IsIdentifier("class"));
    TableProblems problems;
    // The names size and Size differ, so they pass as two fields, but a getter takes the name with
    // its first letter in upper case and both would become GetSize.
    auto data = Read(Sheet({"class\tT", "", "id\tsize\tSize", "int\tint\tint", "1\t2\t3"}), problems);
    EXPECT_FALSE(TableLayoutCheck::Check(data, problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].message.find("getter GetSize"), std::string::npos);
}
