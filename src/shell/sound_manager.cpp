/*
 * Starts, stops and queries sounds on audio source pointers that are filled in from outside. A
 * start needs both its settings switch on and a non-null source, and otherwise does nothing. Stops
 * look only at the source, so a sound already running can still be ended after its switch goes
 * off.
 */
#include "shell/sound_manager.h"

#include <filesystem>

#include "data/local_data_manager.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/paths.h"
#include "platform/uikit/ui_feedback.h"
#include "services/native/native_controller.h"

void SoundManager::Awake() {
    instance = this;
    // Every button press and switch change of the interface sounds the click and, while
    // vibration is on, gives a short haptic tick (a logged no-op on a desktop).
    UIFeedback::SetClickHandler([] {
        if (!instance) return;
        instance->PlayEffect(SoundEffectType::点击);
        // The tick has its own switch: with effects off and vibration on, a press is silent but
        // still ticks.
        if (SettingOn("virbrate")) NativeController::PlayVibrate(VibrateType::Short);
    });
}

void SoundManager::OnDestroy() {
    // An older manager destroyed after a newer one woke must leave the newer one's instance and
    // click handler in place.
    if (instance != this) return;
    instance = nullptr;
    UIFeedback::SetClickHandler(nullptr);
}

bool SoundManager::SettingOn(const std::string& key) {
    return LocalDataManager::Instance()->ReadData<bool>(key, "SETTING_DATA_KEY", true);
}

void SoundManager::PlayMusic() {
    if (!SettingOn("soundBg") || !bgmAudioSource) return;
    bgmAudioSource->volume = 0.5f;
    bgmAudioSource->loop = true;
    bgmAudioSource->Play();
}

void SoundManager::StopMusic() {
    if (bgmAudioSource) bgmAudioSource->Stop();
}

std::shared_ptr<AudioClip> SoundManager::LoadClip(const std::string& name) {
    const std::string base = Paths::DataFolder() + "/sounds/" + name;
    // With `ec`, a failed lookup counts as no .ogg and falls through to .wav instead of throwing.
    std::error_code ec;
    // Decoded on a worker: the music alone takes tens of milliseconds, which the first frame
    // need not wait for.
    if (std::filesystem::exists(base + ".ogg", ec)) return AudioClip::LoadInBackground(base + ".ogg");
    return AudioClip::LoadInBackground(base + ".wav");
}

void SoundManager::PlayZarvoBgm(const std::shared_ptr<AudioClip>& cue) {
    if (!SettingOn("soundBg") || !zarvoAudioSource) return;
    // Chosen anew at each start, so a cue from an earlier call does not linger when none is given.
    zarvoAudioSource->clip = cue ? cue : zarvoClip;
    zarvoAudioSource->volume = 0.8f;
    zarvoAudioSource->Play();
}

void SoundManager::StopZarvoBgm() {
    if (zarvoAudioSource) zarvoAudioSource->Stop();
}

AudioSource* SoundManager::SourceFor(SoundEffectType soundType) const {
    switch (soundType) {
        case SoundEffectType::画线: return drawAudioSource;
        case SoundEffectType::涂色: return fillAudioSource;
        case SoundEffectType::画完: return drawStepCompletedAudioSource;
        case SoundEffectType::过关: return levelCompletedAudioSource;
        case SoundEffectType::失败: return failAudioSource;
        default: return clickAudioSource;
    }
}

void SoundManager::PlayEffect(SoundEffectType soundType, float volume, bool loop) {
    if (!SettingOn("soundEffect")) return;
    AudioSource* src = SourceFor(soundType);
    if (!src) return;
    // Calls of one type share a source, so both values are written each time; a looped call would
    // otherwise leave the next one looping.
    src->volume = volume;
    src->loop = loop;
    src->Play();
}

bool SoundManager::IsPlayingEffect(SoundEffectType soundType) const {
    AudioSource* src = SourceFor(soundType);
    return src && src->isPlaying();
}

void SoundManager::StopEffect(SoundEffectType soundType) {
    AudioSource* src = SourceFor(soundType);
    if (src && src->isPlaying()) src->Stop();
}
