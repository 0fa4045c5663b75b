/*
 * Loads the configuration tables through GlobalExcelData::Init, first from the embedded assets and
 * then with chosen tables replaced, withheld or malformed. A test installs its asset source before
 * calling Init, and the fixture removes that source afterwards. The checks then read the static
 * tables and the bubble manager, or the ExcelDataError that stopped the load.
 */
#include <set>

#include "data/table_assets.h"
#include "data/tests/data_test_support.h"
#include "platform/core/log.h"
#include "platform/core/random.h"

namespace {

// Cells are matched to this column order: the row [1, 10101, 5, 1] has id 1, svg_id 10101, type 5
// and type_lv 1.
constexpr const char* kLevelColumns =
    R"([{"name": "id", "type": "int"}, {"name": "svg_id", "type": "int"}, {"name": "type", "type": "int"},
        {"name": "type_lv", "type": "int"}])";
constexpr const char* kBubbleColumns =
    R"([{"name": "id", "type": "int"}, {"name": "type", "type": "int"}, {"name": "detail", "type": "int"}])";

// The shipped assets, with some replaced.
GlobalExcelData::AssetSource ShippedExcept(std::map<std::string, std::string> replaced) {
    // The map is captured by value because the returned function is called during Init, after this
    // function's parameter is gone.
    return [replaced](const std::string& name) -> std::optional<std::string> {
        if (auto it = replaced.find(name); it != replaced.end()) return it->second;
        if (auto a = FindEmbeddedTableAsset(name)) return std::string(*a);
        return std::nullopt;
    };
}

}  // namespace

using GlobalExcelDataTest = DataTest;

TEST_F(GlobalExcelDataTest, ShippedTablesLoadWithTheirLookups) {
    GlobalExcelData::Init();
    EXPECT_GT(GlobalExcelData::levelConfig.items.size(), 20u);
    EXPECT_EQ(GlobalExcelData::levelConfig.GetSvg_id(1), 10511);  // the garden's first picture
    EXPECT_EQ(GlobalExcelData::levelConfig.GetType(1), 5);
    EXPECT_EQ(GlobalExcelData::levelConfig.GetType_lv(1), 1);
    // A missing id gives a null row, while the number getters give 0, so 0 alone does not tell a
    // missing row from a stored zero.
    EXPECT_EQ(GlobalExcelData::levelConfig.GetLevelConfigExcelItem(100000), nullptr);
    EXPECT_EQ(GlobalExcelData::levelConfig.GetSvg_id(100000), 0);

    ASSERT_NE(GlobalExcelData::svgConfig.GetSvgConfigExcelItem(10101), nullptr);
    EXPECT_EQ(GlobalExcelData::svgConfig.GetPeople(10101), "girl_mia");
    EXPECT_EQ(GlobalExcelData::svgConfig.GetFill_colors(1), std::nullopt);  // absent: null, not ""
    EXPECT_EQ(GlobalExcelData::svgConfig.GetPeople(1), std::nullopt);
    EXPECT_EQ(GlobalExcelData::svgConfig.GetBubbles(1), 0);

    // The two GetType are separate operations on separate tables.
    EXPECT_EQ(GlobalExcelData::bubblesConfig.GetType(106), 1);
    EXPECT_EQ(GlobalExcelData::levelConfig.GetType(106), 0);

    // Remark ids run 1..N; album titles for the nine shown albums (9 is hidden); animation rows by svg id.
    const int remarks = int(GlobalExcelData::billConfig.itemDic.Count());
    // The row count serves as the highest id, so a gap in the numbering would leave some id in
    // this range without a row.
    for (int id = 1; id <= remarks; ++id) EXPECT_NE(GlobalExcelData::billConfig.GetLanguage(id), 0) << id;
    for (int album : {1, 2, 3, 4, 5, 6, 7, 8, 10}) EXPECT_NE(GlobalExcelData::atlasConfig.GetName(album), 0) << album;
    EXPECT_TRUE(GlobalExcelData::spineConfig.GetFill_slots(10701).has_value());

    // The random bubble pool holds the type 1 bubbles, in table order.
    std::vector<int> expected;
    for (const auto& row : GlobalExcelData::bubblesConfig.items)
        if (row.type == 1) expected.push_back(row.id);
    EXPECT_FALSE(expected.empty());
    // Compares vectors, so the order counts as well as the members.
    EXPECT_EQ(BubbleManager::Instance()->randomBubbleList, expected);
    // The fixed seed makes the draws repeatable. Comparing sets catches both an id from outside
    // the pool and one that never comes up; a much larger pool may need more than 200 draws.
    Random::InitState(3);
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(BubbleManager::Instance()->GetRandomBubble());
    EXPECT_EQ(drawn, std::set<int>(expected.begin(), expected.end()));
}

TEST_F(GlobalExcelDataTest, DuplicateIdFailsInit) {
    GlobalExcelData::SetAssetSource(ShippedExcept(
        {{"G关卡配置", TableAsset("G关卡配置", kLevelColumns, "[[1, 10101, 5, 1], [2, 10102, 5, 2], [1, 10103, 5, 3]]")}}));
    try {
        GlobalExcelData::Init();
        // FAIL returns from the test and throws no ExcelDataError, so the handler below sees only
        // what Init threw.
        FAIL() << "Init must fail";
    } catch (const ExcelDataError& e) {
        EXPECT_NE(std::string(e.what()).find("G关卡配置"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("id 1 appears in more than one row"), std::string::npos) << e.what();
    }

    LevelConfigExcelData table;
    // Filling the rows by hand bypasses the asset reading and shows that the table's own Init
    // rejects the repeated id 7.
    table.items = {{{}, 7, 10101, 1, 1}, {{}, 7, 10102, 1, 2}};
    EXPECT_THROW(table.Init(), ExcelDataError);
}

TEST_F(GlobalExcelDataTest, MissingOrBrokenAssetStopsLoadingAtThatTable) {
    GlobalExcelData::SetAssetSource([](const std::string& name) -> std::optional<std::string> {
        if (name == "J结算语言配置表") return std::nullopt;
        return std::string(*FindEmbeddedTableAsset(name));
    });
    EXPECT_THROW(GlobalExcelData::Init(), ExcelDataError);
    EXPECT_FALSE(GlobalExcelData::bubblesConfig.items.empty()) << "tables before the missing one are loaded";

    // An asset built from another layout of the spreadsheet is refused.
    GlobalExcelData::SetAssetSource(ShippedExcept(
        {{"Svg配置", TableAsset("Svg配置", R"([{"name": "id", "type": "int"}])", "[[10101]]")}}));
    // This source replaces the previous one entirely, so the table withheld above is available
    // again. The row [[10101]] fits its one declared column, which leaves the column list as the
    // reason for refusal.
    EXPECT_THROW(GlobalExcelData::Init(), ExcelDataError);
    // A cell of the wrong kind names its row and column.
    GlobalExcelData::SetAssetSource(
        ShippedExcept({{"G关卡配置", TableAsset("G关卡配置", kLevelColumns, R"([[1, 10101, 5, 1], [2, "x", 5, 2]])")}}));
    try {
        GlobalExcelData::Init();
        FAIL();
    } catch (const ExcelDataError& e) {
        // Rows are counted from 1 in the message: "x" is in the second row, under the second
        // column.
        EXPECT_NE(std::string(e.what()).find("row 2, column \"svg_id\""), std::string::npos) << e.what();
    }
}

TEST_F(GlobalExcelDataTest, EmptyTablesAndABubbleTableWithoutRandomBubbles) {
    GlobalExcelData::SetAssetSource(ShippedExcept({{"G关卡配置", TableAsset("G关卡配置", kLevelColumns, "[]")},
                                                   {"Q气泡配置表", TableAsset("Q气泡配置表", kBubbleColumns, "[[1, 0, 0], [2, 2, 0]]")}}));
    // An empty level table is valid and must load without an exception. The two bubble rows have
    // types 0 and 2, so neither enters the random pool.
    GlobalExcelData::Init();
    EXPECT_TRUE(GlobalExcelData::levelConfig.itemDic.empty());
    EXPECT_EQ(GlobalExcelData::levelConfig.GetLevelConfigExcelItem(1), nullptr);
    EXPECT_EQ(GlobalExcelData::levelConfig.GetType_lv(1), 0);
    EXPECT_TRUE(BubbleManager::Instance()->randomBubbleList.empty());
    // The capture has to exist before the draw, since the error is logged during that call.
    LogCapture log;
    EXPECT_EQ(BubbleManager::Instance()->GetRandomBubble(), 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "No bubble of type 1"));
}
