/*
 * Checks the skeleton file reader, the poses a skeleton takes and the playback of AnimationState.
 * Most tests parse the small in-memory arm below, so their expected numbers can be worked out from
 * its keys by hand. Playback tests follow the order the code needs: SetAnimation, Update to
 * advance time, Apply to write local transforms, then UpdateWorldTransform where a world matrix is
 * read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/skeleton/animation_state.h"
#include "platform/skeleton/skeleton.h"
#include "platform/skeleton/skeleton_data.h"

namespace {

// A two-bone arm with a sprite-free square on the hand, and a few small animations.
constexpr const char* kArm = R"({
  "skeleton": {"name": "arm", "unitsPerWorld": 100},
  "bones": [
    {"name": "root"},
    {"name": "upper", "parent": "root", "x": 1, "y": 0},
    {"name": "hand", "parent": "upper", "x": 2, "y": 0}
  ],
  "slots": [
    {"name": "palm", "bone": "hand", "color": "ff8000", "attachment": "open", "attachments": [
      {"name": "open", "type": "mesh", "vertices": [0,0, 1,0, 1,1, 0,1], "triangles": [0,1,2, 0,2,3]},
      {"name": "fist", "type": "svg", "svg": "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 100'><path d='M0 0H50V50H0Z' fill='#fff'/></svg>", "pivotX": 0, "pivotY": 50}
    ]}
  ],
  "animations": {
    "wave": {"bones": {"upper": {"rotate": [
        {"time": 0, "value": 0}, {"time": 1, "value": 90, "curve": "stepped"}, {"time": 2, "value": 0}]}},
      "events": [{"time": 0.5, "name": "hit"}]},
    "reach": {"bones": {"upper": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 2, "y": -4}]},
                        "hand": {"scale": [{"time": 0, "x": 1, "y": 1}, {"time": 1, "x": 3, "y": 0.5, "curve": "linear"}]}}},
    "fade": {"slots": {"palm": {"color": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "ffffff00"}],
                                "attachment": [{"time": 0, "name": "open"}, {"time": 0.5, "name": "fist"}, {"time": 0.8, "name": null}]}}},
    "still": {"duration": 0}
  }
})";

// Uses EXPECT because ASSERT macros need a function returning void. Tests therefore assert the
// result themselves before dereferencing it.
std::shared_ptr<const SkeletonData> Arm() {
    std::string error;
    auto data = SkeletonData::Parse(kArm, &error);
    EXPECT_TRUE(data) << error;
    return data;
}

TEST(SkeletonData, ReadsBonesSlotsAttachmentsAndDurations) {
    auto data = Arm();
    ASSERT_TRUE(data);
    EXPECT_EQ(data->bones.size(), 3u);
    // "hand" names "upper", the second bone, so the stored parent is index 1.
    EXPECT_EQ(data->bones[2].parent, 1);
    ASSERT_EQ(data->slots.size(), 1u);
    EXPECT_EQ(data->slots[0].attachment, 0);
    // The setup colour is "ff8000", whose green pair 80 is 128 in decimal.
    EXPECT_NEAR(data->slots[0].color.g, 128 / 255.0f, 1e-4);
    // The SVG square of 50 units, pivot at its bottom-left, is half a world unit a side, y up.
    const Rect b = data->slots[0].attachments[1].bounds;
    EXPECT_NEAR(b.xMin(), 0, 1e-3);
    EXPECT_NEAR(b.yMin(), 0, 1e-3);
    EXPECT_NEAR(b.xMax(), 0.5f, 1e-3);
    EXPECT_NEAR(b.yMax(), 0.5f, 1e-3);
    // The last key at 2 outlasts the event at 0.5, and the file gives no duration of its own.
    EXPECT_FLOAT_EQ(data->FindAnimation("wave")->duration, 2);
    EXPECT_FLOAT_EQ(data->FindAnimation("still")->duration, 0);
}

// Each case breaks one rule and looks for a fragment of the message, so the wording around it can
// change without breaking the test.
TEST(SkeletonData, MalformedFilesNameTheirFault) {
    struct Case {
        const char* json;
        const char* fault;
    } cases[] = {
        {"{", "not valid JSON"},
        {R"({"bones": []})", "at least one bone"},
        {R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})", "bones[1]: parent \"c\""},
        {R"({"bones": [{"name": "a"}, {"name": "b"}]})", "only the first bone"},
        {R"({"bones": [{"name": "a", "x": "far"}]})", "\"x\" is not a number"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "z"}]})", "bone \"z\" does not exist"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "color": "12345"}]})", "RRGGBB"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a", "attachments": [
            {"name": "m", "type": "mesh", "vertices": [0,0,1,0,1,1], "triangles": [0,1,7]}]}]})",
         "does not exist"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 1}, {"time": 0.5}]}}}}})",
         "not in time order"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"spin": [{"time": 1}]}}}}})",
         "unknown timeline"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"bones": {"a": {"rotate": [{"time": 0, "curve": "wobbly"}]}}}}})",
         "unknown curve"},
        {R"({"bones": [{"name": "a"}], "animations": {"x": {"duration": 1, "events": [{"time": 2, "name": "e"}]}}})",
         "ends before its last key"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SkeletonData::Parse(c.json, &error)) << c.json;
        EXPECT_NE(error.find(c.fault), std::string::npos) << c.json << " gave: " << error;
    }
}

TEST(SkeletonData, MissingFileIsLoggedAndNull) {
    // Has to exist before Load so that it sees the message. The null is cached as well, so a
    // second Load of this path would log nothing.
    LogCapture log;
    EXPECT_FALSE(SkeletonData::Load("Skeletons/does_not_exist.json"));
    EXPECT_TRUE(log.Contains("Skeleton file not found: Skeletons/does_not_exist.json"));
}

TEST(AnimationState, KeysInterpolateThroughTheirCurves) {
    auto data = Arm();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    AnimationState state(data);
    struct Case {
        const char* animation;
        float time;
        float rotation, x, y, scaleX, scaleY;
    } cases[] = {
        {"wave", 0.5f, 45, 1, 0, 1, 1},                                        // linear half way
        {"wave", 1.5f, 90, 1, 0, 1, 1},                                        // stepped holds the earlier key
        {"wave", 2.0f, 0, 1, 0, 1, 1},                                         // the end pose
        {"reach", 0.25f, 0, 1.5f, -1, 1, 1}, {"reach", 1.0f, 0, 3, -4, 1, 1},  // translation adds to the setup position
    };
    for (const Case& c : cases) {
        // Setting the animation anew restarts it from 0, so the times in the table are absolute
        // and do not add up from case to case.
        state.SetAnimation(0, c.animation, false);
        state.Update(c.time);
        state.Apply(skeleton);
        const Bone& upper = skeleton.bones()[1];
        EXPECT_NEAR(upper.rotation, c.rotation, 1e-3) << c.animation << " at " << c.time;
        EXPECT_NEAR(upper.x, c.x, 1e-3) << c.animation << " at " << c.time;
        EXPECT_NEAR(upper.y, c.y, 1e-3) << c.animation << " at " << c.time;
    }
    // Scale multiplies the setup scale; the world matrix follows the parents.
    state.SetAnimation(0, "reach", false);
    // Half way through "reach" the hand's x scale is between 1 and 3, so 2, and its y scale
    // between 1 and 0.5, so 0.75.
    state.Update(0.5f);
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.bones()[2].scaleX, 2, 1e-4);
    EXPECT_NEAR(skeleton.bones()[2].scaleY, 0.75f, 1e-4);
    skeleton.UpdateWorldTransform();
    // hand origin = root (0,0) + upper (1 + 1, -2) + hand (2, 0) unrotated
    EXPECT_NEAR(skeleton.bones()[2].world.m02, 4, 1e-4);
    EXPECT_NEAR(skeleton.bones()[2].world.m12, -2, 1e-4);
}

TEST(AnimationState, RotationIsInheritedByChildren) {
    auto data = Arm();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    AnimationState state(data);
    state.SetAnimation(0, "wave", false);
    state.Update(1.0f);  // upper turned 90 degrees counter-clockwise
    state.Apply(skeleton);
    skeleton.UpdateWorldTransform();
    // The upper bone sits at (1, 0). Its 90 degree turn carries the hand's offset (2, 0) to (0,
    // 2), which puts the hand at (1, 2).
    EXPECT_NEAR(skeleton.bones()[2].world.m02, 1, 1e-4);
    EXPECT_NEAR(skeleton.bones()[2].world.m12, 2, 1e-4);
}

TEST(AnimationState, SlotColourKeysMultiplyTheGivenColourAndAttachmentsSwitch) {
    auto data = Arm();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    AnimationState state(data);
    // Replaces the setup colour, whose red is 1 and blue 0, so the checks below can tell the given
    // colour from the file's.
    skeleton.FindSlot("palm")->color = Color{0, 0, 1, 1};  // the player's colour
    state.SetAnimation(0, "fade", false);
    struct Case {
        float time;
        float alpha;
        int attachment;
    } cases[] = {{0.25f, 0.75f, 0}, {0.25f, 0.5f, 1}, {0.3f, 0.2f, -1}};
    // These times are steps that add up to 0.25, 0.5 and 0.8. Alpha falls from 1 to 0 over one
    // second, giving 0.75, 0.5 and 0.2, and the last two steps land on the keys that switch to
    // "fist" and then to nothing.
    for (const Case& c : cases) {
        state.Update(c.time);
        state.Apply(skeleton);
        const Slot& palm = *skeleton.FindSlot("palm");
        EXPECT_NEAR(palm.DrawColor().a, c.alpha, 1e-4);
        EXPECT_FLOAT_EQ(palm.DrawColor().b, 1);
        EXPECT_EQ(palm.attachment, c.attachment);
    }
    // Another animation: the slot keeps its given colour and its setup attachment.
    state.SetAnimation(0, "wave", true);
    state.Update(0.1f);
    state.Apply(skeleton);
    // "wave" has no colour or attachment keys, so the fade's alpha and its hidden attachment must
    // not linger after the switch.
    EXPECT_FLOAT_EQ(skeleton.FindSlot("palm")->DrawColor().a, 1);
    EXPECT_FLOAT_EQ(skeleton.FindSlot("palm")->DrawColor().r, 0);
    EXPECT_EQ(skeleton.FindSlot("palm")->attachment, 0);
}

// Writes callbacks down as texts such as "hit wave", so a test can compare their order as well as
// their number. The callbacks capture `this`, so the recorder must stay alive and in place while
// the state is being updated.
struct Recorder {
    std::vector<std::string> calls;
    void Attach(AnimationState& state) {
        state.onComplete = [this](TrackEntry* e) { calls.push_back("complete " + e->name()); };
        state.onEvent = [this](TrackEntry* e, const EventData& ev) { calls.push_back(ev.name + " " + e->name()); };
    }
};

TEST(AnimationState, LoopsWrapAndFireEventsAndCompletionsEveryLoop) {
    auto data = Arm();
    ASSERT_TRUE(data);
    AnimationState state(data);
    Recorder r;
    r.Attach(state);
    state.SetAnimation(0, "wave", true);
    state.Update(0.4f);
    // At 0.4 the event at 0.5 has not been reached.
    EXPECT_TRUE(r.calls.empty());
    state.Update(0.2f);  // 0.6: the event
    state.Update(1.6f);  // 2.2: the end of loop 1
    state.Update(0.4f);  // 2.6: the event of loop 2
    EXPECT_EQ(r.calls, (std::vector<std::string>{"hit wave", "complete wave", "hit wave"}));
    // The total of 2.6 less one full loop of 2 leaves 0.6.
    EXPECT_NEAR(state.GetCurrent(0)->AnimationTime(), 0.6f, 1e-4);
    // One long step over three loops reports each one.
    r.calls.clear();
    // Runs from 2.6 to 8.6, passing loop ends at 4, 6 and 8 and events at 4.5, 6.5 and 8.5, so the
    // two kinds alternate, starting with a completion.
    state.Update(6.0f);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"complete wave", "hit wave", "complete wave", "hit wave",
                                                 "complete wave", "hit wave"}));
}

TEST(AnimationState, OnceCompletesOnceAndHoldsItsEnd) {
    auto data = Arm();
    ASSERT_TRUE(data);
    AnimationState state(data);
    Recorder r;
    r.Attach(state);
    state.SetAnimation(0, "reach", false);
    state.Update(0.9f);
    // Goes from 0.9 to 1.1, past the duration of 1, and so brings the single completion. The long
    // step after it must add none.
    state.Update(0.2f);
    state.Update(5.0f);
    EXPECT_EQ(r.calls, (std::vector<std::string>{"complete reach"}));
    EXPECT_TRUE(state.GetCurrent(0)->IsComplete());
    EXPECT_FLOAT_EQ(state.GetCurrent(0)->AnimationTime(), 1);
}

TEST(AnimationState, TimeScalesMultiply) {
    auto data = Arm();
    ASSERT_TRUE(data);
    AnimationState state(data);
    Recorder r;
    r.Attach(state);
    state.timeScale = 2;
    state.SetAnimation(0, "reach", false)->timeScale = 1.5f;
    // The state's scale and the entry's multiply: 0.3 * 2 * 1.5 = 0.9, just short of the end at 1.
    state.Update(0.3f);  // 0.9 s of animation
    EXPECT_TRUE(r.calls.empty());
    state.Update(0.05f);  // 1.05
    EXPECT_EQ(r.calls, (std::vector<std::string>{"complete reach"}));
}

TEST(AnimationState, CompletionCallbackCanChainTheNextAnimation) {
    auto data = Arm();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    AnimationState state(data);
    std::vector<std::string> done;
    state.onComplete = [&](TrackEntry* e) {
        // The name is copied before SetAnimation replaces the entry that `e` points to.
        done.push_back(e->name());
        if (e->name() == "reach") state.SetAnimation(0, "wave", true);  // replaces the entry it was given
    };
    state.SetAnimation(0, "reach", false);
    state.Update(1.0f);
    EXPECT_EQ(done, std::vector<std::string>{"reach"});
    EXPECT_EQ(state.GetCurrent(0)->name(), "wave");
    // "reach" ended exactly at 1 with no time left over, so "wave" is now at 0.5, half way to its
    // key of 90 degrees.
    state.Update(0.5f);
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.bones()[1].rotation, 45, 1e-3);
}

TEST(AnimationState, EmptyAnimationMixesBackToTheSetupPose) {
    auto data = Arm();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    AnimationState state(data);
    state.SetAnimation(0, "reach", false);
    state.Update(1.0f);  // upper at (3, -4)
    state.SetEmptyAnimation(0, 0.5f);
    // Half of the 0.5 second mix. The bone is half way back to its setup position (1, 0) from (3,
    // -4), so at (2, -2).
    state.Update(0.25f);
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.bones()[1].x, 2, 1e-3);  // half way from 3 back to 1
    EXPECT_NEAR(skeleton.bones()[1].y, -2, 1e-3);
    // Brings the mix to 0.75 seconds, past its length, so nothing of "reach" may remain.
    state.Update(0.5f);
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.bones()[1].x, 1, 1e-4);
    EXPECT_EQ(state.GetCurrent(0)->name(), AnimationState::kEmptyAnimationName);
    // Mix 0: the setup pose at once.
    state.SetAnimation(0, "reach", false);
    state.Update(1.0f);
    state.SetEmptyAnimation(0, 0);
    // Applied with no Update in between, so a zero mix has to take effect without any time
    // passing.
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.bones()[1].x, 1, 1e-4);
}

TEST(AnimationState, DefaultMixBlendsOneAnimationIntoTheNext) {
    auto data = Arm();
    ASSERT_TRUE(data);
    Skeleton skeleton(data);
    AnimationState state(data);
    state.defaultMix = 0.2f;
    state.SetAnimation(0, "wave", false);
    state.Update(1.0f);  // rotation 90
    state.SetAnimation(0, "reach", false);
    // Half of the 0.2 second mix set above, so both animations weigh the same.
    state.Update(0.1f);
    state.Apply(skeleton);
    // wave at 1.1 holds 90 (stepped); reach leaves rotation at setup 0: half way is 45.
    EXPECT_NEAR(skeleton.bones()[1].rotation, 45, 1e-3);
    // At 0.3 seconds the mix is over and the held 90 degrees of "wave" no longer count.
    state.Update(0.2f);
    state.Apply(skeleton);
    EXPECT_NEAR(skeleton.bones()[1].rotation, 0, 1e-4);
}

TEST(AnimationState, UnknownAnimationIsAnErrorAndKeepsTheTrack) {
    auto data = Arm();
    ASSERT_TRUE(data);
    AnimationState state(data);
    state.SetAnimation(0, "wave", true);
    LogCapture log;
    // A failed request answers null and must leave the running entry alone, as the last check
    // confirms. The "arm" in the message is the name given in the file's "skeleton" object.
    EXPECT_EQ(state.SetAnimation(0, "dance", true), nullptr);
    EXPECT_TRUE(log.Contains("Skeleton arm has no animation \"dance\""));
    EXPECT_EQ(state.GetCurrent(0)->name(), "wave");
}

}  // namespace
