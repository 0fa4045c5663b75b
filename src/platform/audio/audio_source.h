#pragma once
// A component that plays one clip at a time with a volume (0..1) and a loop flag.
//
// Playback is tracked by the source itself, device or not: a looping clip plays until Stop, a
// one-shot clip until its length has passed in real time. So `isPlaying` answers the same in
// a window, headless, and in tests; the sound device (when one opened) only makes it audible.
#include <memory>

#include "platform/audio/audio_clip.h"
#include "platform/engine/component.h"

class AudioSource final : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;

    void Play();
    void Stop();
    bool isPlaying() const;

protected:
    void OnDisable() override { Stop(); }

private:
    double startedAt_ = -1;
    bool playing_ = false;
    int channel_ = -1;
};

/// The sound device. Opening it is optional: without it every source still keeps time.
class AudioDevice final {
public:
    /// Opens the default device; false (logged once) when there is none.
    static bool Open();
    /// Starts opening the default device on a worker thread (probing the sound system can take
    /// a tenth of a second); the first use of the device (IsOpen, a sound played) waits for it.
    /// Call it after the window and its event loop are set up.
    static void OpenInBackground();
    static void Close();
    static bool IsOpen();
    static int SampleRate() { return 44100; }
};
