#pragma once
// A sound: 16-bit PCM samples at the mixer's rate, loaded from a WAV/OGG file or made from
// samples in memory. The length is known without a sound device.
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

class AudioClip final {
public:
    /// Loads a WAV or an Ogg Vorbis (".ogg") file, converted to the mixer's rate, mono; null (with
    /// an error line) when it cannot be read.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    /// Mono samples in [-1, 1] at `sampleRate` Hz.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, const std::vector<float>& mono, int sampleRate);

    ~AudioClip();
    const std::string& name() const { return name_; }
    /// Seconds.
    float length() const { return length_; }
    /// The mixer's chunk, made on first use when a sound device is open (else null).
    Mix_Chunk* chunk();

private:
    AudioClip() = default;
    std::string name_;
    float length_ = 0;
    std::vector<int16_t> pcm_;  // mono, kept until a device turns it into a chunk
    std::string path_;
    Mix_Chunk* chunk_ = nullptr;
};
