#pragma once
// Background music, the completion theme and six kinds of sound effects, each on its own
// audio source. The music and effects switches of the settings file are read every time
// something starts, so a change in the settings panel takes effect at the next start. Every
// press of the interface clicks, and ticks under the finger while vibration is on.
#include <memory>
#include <string>

#include "platform/engine/component.h"

class AudioClip;
class AudioSource;

/// 失败: the player's action is refused (an undo with nothing to take back, or while the picture is
/// being finished).
enum class SoundEffectType { 画线 = 0, 涂色 = 1, 画完 = 2, 点击 = 3, 过关 = 4, 失败 = 5 };

class SoundManager final : public Component {
public:
    static inline SoundManager* instance = nullptr;
    static SoundManager* GetInstance() { return instance; }

    void PlayMusic();
    void StopMusic();
    /// Plays the completion theme. A sketch's own cue, when given, is played in place of the
    /// shared theme `zarvoClip`.
    void PlayZarvoBgm(const std::shared_ptr<AudioClip>& cue = nullptr);
    void StopZarvoBgm();
    void PlayEffect(SoundEffectType soundType, float volume = 1.0f, bool loop = false);
    bool IsPlayingEffect(SoundEffectType soundType) const;
    void StopEffect(SoundEffectType soundType);

    /// Reads one of the settings switches ("virbrate", "soundBg", "soundEffect"); on by default.
    static bool SettingOn(const std::string& key);
    /// A sound of the data folder's "sounds/": NAME.ogg (music) or else NAME.wav (effects),
    /// decoded in the background (AudioClip::LoadInBackground); null, with an error line, when
    /// there is no such file.
    static std::shared_ptr<AudioClip> LoadClip(const std::string& name);

    AudioSource* bgmAudioSource = nullptr;
    AudioSource* zarvoAudioSource = nullptr;
    AudioSource* drawAudioSource = nullptr;
    AudioSource* fillAudioSource = nullptr;
    AudioSource* drawStepCompletedAudioSource = nullptr;
    AudioSource* clickAudioSource = nullptr;
    AudioSource* levelCompletedAudioSource = nullptr;
    AudioSource* failAudioSource = nullptr;
    /// The shared completion theme, what `zarvoAudioSource` plays when no cue is given.
    std::shared_ptr<AudioClip> zarvoClip;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    AudioSource* SourceFor(SoundEffectType soundType) const;
};
