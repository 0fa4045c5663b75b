/*
 * Checks the timing of sources and the loading of clips, both directly and on a worker thread. No
 * test opens a sound device, so decoding and timekeeping are covered and the mixer is not. The
 * shipped sounds are read from GAME_ASSETS_DIR, which the build has to define.
 */
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/test_support.h"

TEST(AudioSource, KeepsTimeWithoutADevice) {
    EngineTestScope scope;
    std::vector<float> tone(22050, 0.1f);  // half a second at 44.1 kHz
    auto clip = AudioClip::FromSamples("tone", tone, 44100);
    ASSERT_NEAR(clip->length(), 0.5f, 1e-3);
    auto* src = GameObject::Create("S")->AddComponent<AudioSource>();
    src->clip = clip;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    // 0.6 s is past the clip's 0.5 s, so the one-shot has ended although nothing was heard.
    scope.AdvanceSeconds(0.6);
    EXPECT_FALSE(src->isPlaying());
    src->loop = true;
    src->Play();
    // Four times the clip's length, which only a looping source outlasts.
    scope.AdvanceSeconds(2.0);
    EXPECT_TRUE(src->isPlaying());
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
}

TEST(AudioClip, UnreadableFileGivesNull) {
    EXPECT_EQ(AudioClip::Load("/nonexistent/sound.wav"), nullptr);
}

TEST(AudioClip, ShippedSoundsLoadInBothFormats) {
    const std::string dir = std::string(GAME_ASSETS_DIR) + "/sounds/";
    struct Case {
        const char* file;
        float minSeconds;
    };
    // The music loops are whole bars; the effects are short.
    const Case cases[] = {{"bgm.ogg", 19.0f}, {"zarvo.ogg", 3.0f}, {"click.wav", 0.03f}, {"draw.wav", 0.5f}};
    for (const Case& c : cases) {
        auto clip = AudioClip::Load(dir + c.file);
        ASSERT_NE(clip, nullptr) << "missing or unreadable sound " << dir << c.file << " (tools/sounds/make_sounds.py)";
        EXPECT_GE(clip->length(), c.minSeconds) << c.file;
    }
    // The ".ogg" ending sends this path to the Vorbis decoder, where failing to open and failing
    // to decode both give null.
    EXPECT_EQ(AudioClip::Load(dir + "../tables/README.md.ogg"), nullptr);
}

TEST(AudioClip, DecodedInTheBackgroundJustAsInTheForeground) {
    EngineTestScope scope;
    const std::string dir = std::string(GAME_ASSETS_DIR) + "/sounds/";
    for (const char* file : {"bgm.ogg", "click.wav"}) {
        auto now = AudioClip::Load(dir + file);
        auto later = AudioClip::LoadInBackground(dir + file);
        ASSERT_NE(now, nullptr) << file;
        ASSERT_NE(later, nullptr) << file;
        // Exact equality holds because both ways run the same Decode at the same rate; length()
        // waits here for the worker.
        EXPECT_EQ(later->length(), now->length()) << file;
    }
    LogCapture log;
    EXPECT_EQ(AudioClip::LoadInBackground(dir + "no-such-sound.wav"), nullptr);
    EXPECT_TRUE(log.Contains(LogType::Error, "no-such-sound.wav"));
    // A file that is there but is no sound: a silent clip, and the error when it is first used.
    auto broken = AudioClip::LoadInBackground(dir + "../tables/README.md");
    ASSERT_NE(broken, nullptr);
    // This call settles the clip and thereby writes the error line that the next check looks for.
    EXPECT_EQ(broken->length(), 0.0f);
    EXPECT_TRUE(log.Contains(LogType::Error, "README.md"));
    auto* src = GameObject::Create("S")->AddComponent<AudioSource>();
    src->clip = broken;
    src->Play();
    EXPECT_FALSE(src->isPlaying());
}
