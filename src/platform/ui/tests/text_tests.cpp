#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/utf8.h"
#include "platform/engine/game_object.h"
#include "platform/core/utf8.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_system.h"
#include "ui_test_support.h"

namespace {

class TextTest : public UITest {
protected:
    Text* Make(const std::string& s, Vector2 size = {1000, 200}) {
        if (!canvas) canvas = UIBuilder::CreateCanvas("UICanvas");
        return UIBuilder::CreateText("Label", canvas->transform(), s, 40, UIPlacement::Centered({0, 0}, size));
    }
    Canvas* canvas = nullptr;
};

TEST_F(TextTest, MeasuresWidthAndLines) {
    Text* t = Make("");
    EXPECT_EQ(t->preferredWidth(), 0);
    EXPECT_EQ(t->preferredHeight(), 0);
    EXPECT_EQ(t->lineCount(), 0);

    t->SetText("Level 12");
    float one = t->preferredWidth();
    EXPECT_GT(one, 40);   // eight glyphs of a 40-unit font
    EXPECT_LT(one, 320);
    EXPECT_EQ(t->lineCount(), 1);
    float lineH = t->lineHeight();
    EXPECT_NEAR(t->preferredHeight(), lineH, 0.01f);
    EXPECT_GT(lineH, 40);  // the line is taller than the em
    t->fontSize = 80;
    EXPECT_NEAR(t->preferredWidth(), one * 2, one * 0.05f);

    // An explicit break starts a new line; the width is the longest line.
    t->fontSize = 40;
    t->SetText("Level 12\nLevel 12 Level 12");
    EXPECT_EQ(t->lineCount(), 2);
    EXPECT_GT(t->preferredWidth(), one * 2);
    EXPECT_NEAR(t->preferredHeight(), 2 * lineH, 0.01f);
}

TEST_F(TextTest, WrapsBetweenWordsAndCutsLongWords) {
    Text* probe = Make("mmmm");
    float word = probe->preferredWidth();
    Text* t = Make("mmmm mmmm mmmm", {word + 2, 400});
    EXPECT_EQ(t->lineCount(), 3);
    // The caret of the second word sits at the start of the second line.
    Vector2 first = t->CaretPosition(0), second = t->CaretPosition(5);
    EXPECT_NEAR(second.x, first.x, 0.01f);
    EXPECT_NEAR(first.y - second.y, t->lineHeight(), 0.01f);

    t->horizontalOverflow = Text::HorizontalWrap::Overflow;
    EXPECT_EQ(t->lineCount(), 1);

    // A word wider than the line is cut between letters.
    Text* narrow = Make("mmmmmmmm", {word * 0.6f, 400});
    EXPECT_GE(narrow->lineCount(), 2);
}

TEST_F(TextTest, ChineseTextUsesTheFallbackFaceAndBreaksBetweenCharacters) {
    ASSERT_GE(Font::Default()->files().size(), 2u)
        << "no CJK fallback font found (assets/fonts or Debian's fonts-droid-fallback: scripts/install-deps)";
    Text* one = Make("\xe4\xb8\xad");  // one character
    float w = one->preferredWidth();
    EXPECT_GT(w, 20);
    const Font::Glyph& g = Font::Default()->GetGlyph(0x4E2D, 40);
    EXPECT_EQ(g.face, 1);
    EXPECT_NE(g.texture, nullptr);
    // Six characters in a line 2.5 characters wide: three lines of two.
    Text* t = Make("\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97\xe7\xac\xa6\xe6\xb5\x8b\xe8\xaf\x95", {w * 2.5f, 400});
    EXPECT_EQ(t->length(), 6u);
    EXPECT_EQ(t->lineCount(), 3);
}

TEST_F(TextTest, NoLineStartsWithClosingPunctuation) {
    ASSERT_GE(Font::Default()->files().size(), 2u) << "no CJK font installed (fonts-wqy-microhei)";
    const char* texts[] = {"\xe6\x88\x91\xe5\xa5\xbd\xe9\xa5\xbf\xef\xbc\x8c\xe8\x83\xbd\xe5\xb8\xae\xe6\x88\x91"
                           "\xe7\x94\xbb\xe4\xb8\x80\xe4\xb8\xaa\xe8\x8b\xb9\xe6\x9e\x9c\xe5\x90\x97\xef\xbc\x9f"
                           "\xe5\xa5\xbd\xe7\x9a\x84\xe3\x80\x82",  // 我好饿，能帮我画一个苹果吗？好的。
                           "Wow, a boat! Let's make it colourful (really)."};
    const std::u32string closing = {U'\uFF0C', U'\u3002', U'\uFF1F', U'\uFF01', U'\u3001', U'\uFF09', ',', '!', '.', ')', '?'};
    for (const char* s : texts) {
        const std::u32string cps = DecodeUtf8(s);
        for (float width = 60; width <= 600; width += 20) {
            Text* t = Make(s, {width, 2000});
            int lines = t->lineCount();
            for (size_t i = 1; i < cps.size(); ++i) {
                if (t->LineOf(i) == t->LineOf(i - 1) || cps[i] == ' ') continue;
                EXPECT_EQ(std::find(closing.begin(), closing.end(), cps[i]), closing.end())
                    << "line " << t->LineOf(i) << " of " << lines << " starts with U+" << std::hex << uint32_t(cps[i])
                    << " at width " << std::dec << width;
            }
            GameObject::Destroy(t->gameObject());
        }
    }
}

TEST_F(TextTest, ShapingKernsPairsAndKeepsOneAdvancePerCharacter) {
    auto font = Font::Default();
    ASSERT_TRUE(font->valid()) << "no UI font installed (fonts-quicksand)";
    // "AV" and "To" are kerned by the shaper; alone, each letter has its plain advance.
    for (const char* pair : {"AV", "To", "Wa"}) {
        const std::u32string u = DecodeUtf8(pair);
        std::vector<uint32_t> cps(u.begin(), u.end());
        std::vector<float> together, first, second;
        font->Advances(cps.data(), 2, 60, together);
        font->Advances(cps.data(), 1, 60, first);
        font->Advances(cps.data() + 1, 1, 60, second);
        ASSERT_EQ(together.size(), 2u);
        EXPECT_LT(together[0] + together[1], first[0] + second[0] - 0.5f) << pair << " is not kerned";
    }
    // Mixed scripts: each character gets its advance from its own face; none is lost.
    const std::u32string m = DecodeUtf8("Hi\xe4\xbd\xa0\xe5\xa5\xbd!");
    std::vector<uint32_t> mixed(m.begin(), m.end());
    std::vector<float> adv;
    font->Advances(mixed.data(), mixed.size(), 40, adv);
    ASSERT_EQ(adv.size(), mixed.size());
    for (size_t i = 0; i < adv.size(); ++i) EXPECT_GT(adv[i], 0) << i;
}

TEST_F(TextTest, BestFitShrinksUntilTheTextFits) {
    Text* probe = Make("Level 1234");
    float at40 = probe->preferredWidth();
    Text* t = Make("Level 1234", {at40 * 0.5f, 200});
    t->horizontalOverflow = Text::HorizontalWrap::Overflow;
    t->bestFit = true;
    t->bestFitMinSize = 10;
    t->bestFitMaxSize = 40;
    EXPECT_LE(t->resolvedFontSize(), 20);
    EXPECT_GE(t->resolvedFontSize(), 15);
}

// Ill-formed text reaches the font as U+FFFD: an overlong '/' is two replacement characters,
// not a slash, and a surrogate is one per byte.
TEST_F(TextTest, IllFormedTextIsShownAsReplacementCharacters) {
    EXPECT_EQ(Make("\xC0\xAF")->length(), 2u);
    EXPECT_EQ(Make("a\xED\xA0\x80")->length(), 4u);
    Text* same = Make("\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_FLOAT_EQ(Make("\xC0\xAF")->preferredWidth(), same->preferredWidth());
}

}  // namespace
