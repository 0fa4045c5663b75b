/*
 * Checks how a picture's colours reach the slots of its character. The SlotColours tests call
 * SetSvgSlotColor on bare characters: a list of colours is saved under the picture's id and
 * painted group by group, while null paints the saved list or, failing that, the row of the spine
 * table. The Sketches tests build whole sketches in a play scene and let frames run, so the same
 * colouring happens through the sketch's Start.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "completion/spine_ani_base.h"
#include "completion/spine_ani_templates.h"
#include "completion/spine_anis.h"
#include "completion/tests/completion_fixture.h"
#include "data/unity_data.h"
#include "game/color_utils.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/resources.h"
#include "platform/skeleton/skeleton_animation.h"

namespace {

// Starts each test with empty preferences and loaded tables, since colours saved by an earlier
// test would take the place of the defaults. The engine scope is a member, so it exists before
// SetUp runs.
class SlotColours : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::DeleteAll();
        GlobalExcelData::Init();
    }
    SkeletonAnimation* Character(int svgId) {
        auto* spine = GameObject::Create("Spine")->AddComponent<SkeletonAnimation>();
        // A failed load is recorded but the character is still returned, so a test that depends on
        // it should check valid() first.
        EXPECT_TRUE(spine->Initialize(SpineAniTemplates::SkeletonPath(svgId)))
            << "assets/" << SpineAniTemplates::SkeletonPath(svgId) << " is missing or malformed";
        return spine;
    }
    // Colours are compared with 8 bits per channel, the precision of the saved hex text. A missing
    // slot is recorded as a failure and gives a default colour, so the test goes on without using
    // a null pointer.
    static Color32 SlotColour(SkeletonAnimation* spine, const char* slot) {
        Slot* s = spine->skeleton()->FindSlot(slot);
        EXPECT_TRUE(s) << slot;
        return s ? Color32(s->color) : Color32();
    }
    // Reads the default colours straight from the table, independently of the code under test. The
    // picture must have a row there, as the lookup is used unchecked.
    static std::vector<Color> Row(int svgId) {
        std::vector<Color> out;
        std::string text = *GlobalExcelData::spineConfig.GetSpineConfigExcelItem(svgId)->fill_colors;
        // With "A;B", at goes 0, 2, 4 and stops past the size of 3, giving two colours. The <=
        // means that a text ending in ';' yields one more, empty, field.
        for (size_t at = 0; at <= text.size();) {
            size_t end = text.find(';', at);
            if (end == std::string::npos) end = text.size();
            out.push_back(ColorUtils::HexToColor(text.substr(at, end - at)));
            at = end + 1;
        }
        return out;
    }
    EngineTestScope scope;
};

TEST_F(SlotColours, PlayersColoursAreSavedAndPaintEachGroupOfSlots) {
    SkeletonAnimation* toilet = Character(10701);
    ASSERT_TRUE(toilet->valid());
    const auto groups = SpineAniBase::SlotGroups(10701);
    // Must hold before the loop below, which uses the group's index to pick from the six chosen
    // colours.
    ASSERT_EQ(groups.size(), 6u) << "the spine table's 10701 row should have one group per region";
    const std::vector<Color> chosen = {Color::red(), Color::green(), Color::blue(),
                                       {1, 1, 0, 1}, {0, 1, 1, 1},   {1, 0, 1, 1}};
    EXPECT_TRUE(SpineAniBase::SetSvgSlotColor(10701, toilet, &chosen));
    // Parsing the saved text makes the comparison ignore spacing. Each colour is red, green, blue
    // and alpha in hex, so {1, 1, 0, 1} becomes FFFF00FF.
    EXPECT_EQ(nlohmann::json::parse(UnityData::GetString("10701SelectedColors", "")),
              nlohmann::json({"FF0000FF", "00FF00FF", "0000FFFF", "FFFF00FF", "00FFFFFF", "FF00FFFF"}));
    for (size_t k = 0; k < groups.size(); ++k)
        for (const std::string& slot : groups[k])
            EXPECT_EQ(SlotColour(toilet, slot.c_str()), Color32(chosen[k])) << slot;
}

TEST_F(SlotColours, SavedColoursComeBackAfterARestartAndDefaultsBeforeAnySave) {
    const std::vector<Color> defaults = Row(10701);
    SkeletonAnimation* before = Character(10701);
    EXPECT_TRUE(SpineAniBase::SetSvgSlotColor(10701, before, nullptr));
    // In this picture "tank" belongs to the second group and "head" to the first, hence the
    // indices 1 and 0 here and below.
    EXPECT_EQ(SlotColour(before, "tank"), Color32(defaults[1]));
    EXPECT_FALSE(UnityData::HasKey("10701SelectedColors")) << "reading the saved colours must not store anything";

    // Only the second colour differs from the rest, so reading back a shifted list would show.
    std::vector<Color> chosen(defaults.size(), Color{0.2f, 0.4f, 0.6f, 1});
    chosen[1] = Color{1, 0.5f, 0, 1};
    // The colours are chosen on a separate character, so the one checked later can get them only
    // from the preferences.
    SpineAniBase::SetSvgSlotColor(10701, Character(10701), &chosen);
    PlayerPrefs::Close();  // the game quits; the preferences are opened again on first use
    SkeletonAnimation* after = Character(10701);
    EXPECT_TRUE(SpineAniBase::SetSvgSlotColor(10701, after, nullptr));
    EXPECT_EQ(SlotColour(after, "tank"), Color32(chosen[1]));
    EXPECT_EQ(SlotColour(after, "head"), Color32(chosen[0]));
}

TEST_F(SlotColours, AGroupCountUnlikeTheColourCountIsAnErrorAndColoursNothing) {
    SkeletonAnimation* toilet = Character(10701);
    // Taken before the call, to show that a refused list leaves the slot as it was.
    const Color32 setup = SlotColour(toilet, "head");
    const std::vector<Color> three = {Color::red(), Color::green(), Color::blue()};
    LogCapture log;
    // Three colours against six groups: the whole call is refused and the first three groups are
    // not painted either.
    EXPECT_FALSE(SpineAniBase::SetSvgSlotColor(10701, toilet, &three));
    EXPECT_TRUE(log.Contains(LogType::Error, "spine颜色数6和svg填色数3不相等"));
    EXPECT_EQ(SlotColour(toilet, "head"), setup);
    // A saved text that is not a list is logged and the defaults apply.
    UnityData::SetString("10701SelectedColors", "not json");
    EXPECT_TRUE(SpineAniBase::SetSvgSlotColor(10701, toilet, nullptr));
    EXPECT_TRUE(log.Contains("Saved colours under 10701SelectedColors are not a JSON list"));
    EXPECT_EQ(SlotColour(toilet, "tank"), Color32(Row(10701)[1]));
}

// The cameraman's sketch shows the toilet of 10701 in 10701's colours: the table's before that
// picture is completed, the player's after.
TEST(Sketches, OtherCharactersWearTheirPicturesSavedColours) {
    for (bool saved : {false, true}) {
        // Building the scene clears the preferences, so the saved colours must be written after
        // this line, and the second pass starts clean.
        CompletionScene scene(10706);
        const std::vector<Color> chosen(6, Color{0.5f, 0.25f, 1, 1});
        if (saved)
            UnityData::SetString("10701SelectedColors",
                                 "[\"8040FFFF\",\"8040FFFF\",\"8040FFFF\",\"8040FFFF\",\"8040FFFF\",\"8040FFFF\"]");
        GameObject* sketch = Instantiate(Resources::LoadTemplate(SpineAniTemplates::TemplatePath(10706)));
        ASSERT_TRUE(sketch) << "the 10706 sketch template could not be built";
        // The colouring is done in Start, so the slots cannot be checked until a frame has run.
        scene.Frame();  // the sketch starts
        auto* s = sketch->GetComponent<SpineAni_10706>();
        ASSERT_TRUE(s);
        Slot* tank = s->spine_toilet->skeleton()->FindSlot("tank");
        // The toilet's expected colour comes from picture 10701, not from 10706, whose sketch this
        // is.
        const Color expected = saved ? ColorUtils::HexToColor("8040FF") : ColorUtils::HexToColor("BDE0FE");
        EXPECT_EQ(Color32(tank->color), Color32(expected)) << (saved ? "saved" : "defaults");
        (void)chosen;
    }
}

// Every sketch builds, starts and plays to its end without an error, and moves the camera.
TEST(Sketches, EverySketchPlaysItsScene) {
    for (int id : {10106, 10701, 10702, 10703, 10704, 10705, 10706}) {
        CompletionScene scene(id);
        LogCapture log;
        // Remembered before the sketch exists, because each sketch ends at a zoom of its own.
        const float size = Camera::main()->orthographicSize;
        GameObject* sketch = Instantiate(Resources::LoadTemplate(SpineAniTemplates::TemplatePath(id)));
        ASSERT_TRUE(sketch) << id;
        // Each sketch has its own music.
        auto* base = sketch->GetComponent<SpineAniBase>();
        ASSERT_TRUE(base && base->music) << id << ": no music of its own (sounds/"
                                          << SpineAniTemplates::MusicName(id) << ".ogg)";
        EXPECT_NE(base->music->name().find(SpineAniTemplates::MusicName(id) + ".ogg"), std::string::npos) << id;
        EXPECT_GT(base->music->length(), 4.0f) << id;
        // Covers the longest fixed timelines: in 10702 the last camera move ends at 2 + 0.5 + 1.5
        // + 1 = 5 s, and 10704 also ends at 5 s.
        scene.Seconds(6);
        EXPECT_NE(Camera::main()->orthographicSize, size) << id;
        // Errors inside callbacks reach only the log, so every line is searched and the offending
        // one is printed.
        for (const std::string& line : log.Lines())
            EXPECT_EQ(line.find("[error]"), std::string::npos) << id << ": " << line;
        GameObject::Destroy(sketch);
        scene.Frame();
    }
}

}  // namespace
