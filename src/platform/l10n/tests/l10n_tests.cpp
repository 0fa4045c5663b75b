/*
 * Checks table parsing, language fallback, rejection of bad tables, locale mapping, argument
 * filling and the live LocalizedText component. The tests share the one Localization singleton,
 * which the fixture empties around each of them. Those that look up terms load kTable first, apart
 * from the last, which reads the shipped table.
 */
#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/test_support.h"
#include "platform/l10n/localization.h"
#include "platform/l10n/localized_text.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"

namespace {

// Term 2 ends before its Chinese cell, term 3 quotes a cell with a tab and doubled quotes inside,
// a blank line precedes term 4, and a #remark column follows the languages.
const char* kTable =
    "class\tLanguage\tnotes\n"
    "term\tEnglish\tChinese\n"
    "id\tenglish\tchinese\t#remark\n"
    "int\tstring\tstring\n"
    "# a comment row\n"
    "1\tHello\t\xe4\xbd\xa0\xe5\xa5\xbd\tignored\n"
    "2\tOnly English\n"
    "3\t\"Two\tcells \"\"quoted\"\"\"\tx\n"
    "\n"
    "4\tLevel {0} of {1}\t\xe7\xac\xac{0}\xe5\x85\xb3\n";

class L10nTest : public ::testing::Test {
protected:
    // The singleton outlives a test, so clearing on both sides keeps one test's table from
    // reaching the next.
    L10nTest() { Localization::Instance().Clear(); }
    ~L10nTest() override { Localization::Instance().Clear(); }
    Localization& l10n = Localization::Instance();
};

TEST_F(L10nTest, ReadsTheSheetLayout) {
    std::string error;
    ASSERT_TRUE(l10n.LoadTable(kTable, &error)) << error;
    EXPECT_EQ(l10n.languages(), (std::vector<std::string>{"en", "zh-Hans"}));
    EXPECT_EQ(l10n.Get(1), "Hello");
    EXPECT_EQ(l10n.Get("3"), "Two\tcells \"quoted\"");
    l10n.SetLanguage("zh-Hans");
    EXPECT_EQ(l10n.Get(1), "\xe4\xbd\xa0\xe5\xa5\xbd");
}

TEST_F(L10nTest, FallsBackToEnglishThenToTheTerm) {
    ASSERT_TRUE(l10n.LoadTable(kTable));
    l10n.SetLanguage("zh-Hans");
    EXPECT_EQ(l10n.Get(2), "Only English");  // empty Chinese cell
    EXPECT_EQ(l10n.Get(99), "99");            // no such term
    l10n.SetLanguage("fr");                   // not in the table: ignored
    EXPECT_EQ(l10n.language(), "zh-Hans");
}

TEST_F(L10nTest, RejectsTablesThatAreNotLanguageTables) {
    struct Case {
        const char* text;
        const char* why;
    };
    // `why` is a piece of the expected error. The third text repeats term 1; the fourth has
    // headers but no term rows.
    const Case cases[] = {
        {"", "no class row"},
        {"class\tLanguage\n\nid\t#en\nint\t\n1\tx\n", "no language columns"},
        {"class\tLanguage\n\nid\tenglish\nint\tstring\n1\ta\n1\tb\n", "appears twice"},
        {"class\tLanguage\n\nid\tenglish\nint\tstring\n", "no texts"},
    };
    ASSERT_TRUE(l10n.LoadTable(kTable));
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(l10n.LoadTable(c.text, &error)) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    EXPECT_EQ(l10n.Get(1), "Hello");  // what was loaded stays
}

TEST_F(L10nTest, LocaleNamesMapToTableLanguages) {
    // No table is loaded here, so the code comes from the name alone: fr_FR.UTF-8 loses its region
    // and encoding and gives fr.
    const std::pair<const char*, const char*> cases[] = {
        {"zh_CN", "zh-Hans"}, {"zh-Hans", "zh-Hans"}, {"zh_TW", "zh-Hans"}, {"en_GB", "en"}, {"en", "en"}, {"fr_FR.UTF-8", "fr"}};
    for (auto [locale, code] : cases) EXPECT_EQ(Localization::CodeForLocale(locale), code) << locale;
    EXPECT_EQ(Localization::Format("Level {0} of {1}, {0}!", {"3", "10"}), "Level 3 of 10, 3!");
    EXPECT_EQ(Localization::Format("{0}", {"{0}"}), "{0}");  // an argument is not expanded again
}

TEST_F(L10nTest, LocalizedTextFollowsTheLanguage) {
    EngineTestScope scope;
    ASSERT_TRUE(l10n.LoadTable(kTable));
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    Text* t = UIBuilder::CreateText("T", canvas->transform(), "", 40);
    LocalizedText::Attach(t, "4", {"7", "9"});
    EXPECT_EQ(t->text(), "Level 7 of 9");
    l10n.SetLanguage("zh-Hans");
    // The Chinese text has no {1}, so the 9 goes unused. The literal is split because a 7 right
    // after \xac would be read as part of the hex escape.
    EXPECT_EQ(t->text(), "\xe7\xac\xac" "7" "\xe5\x85\xb3");
    // No expectation follows: a listener left registered would call Refresh on a destroyed
    // component during the last switch.
    GameObject::Destroy(t->gameObject());
    scope.Frame();
    l10n.SetLanguage("en");  // a destroyed text is no longer refreshed
}

TEST_F(L10nTest, ShippedTableHasBothLanguagesForEveryTerm) {
    ASSERT_TRUE(l10n.LoadDefault()) << "assets/tables/L多语言配置表.tsv missing or broken";
    for (const char* term : {"1001", "1010", "1020", "1030", "301", "101"}) {
        EXPECT_TRUE(l10n.Find(term, "en")) << term;
        EXPECT_TRUE(l10n.Find(term, "zh-Hans")) << term;
    }
}

}  // namespace
