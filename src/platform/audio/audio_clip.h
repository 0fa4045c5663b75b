#pragma once
// A sound: 16-bit PCM samples at the mixer's rate, loaded from a WAV/OGG file or made from
// samples in memory. The length is known without a sound device.
#include <future>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

class AudioClip final {
public:
    /// Loads a WAV or an Ogg Vorbis (".ogg") file, converted to the mixer's rate, mono; null (with
    /// an error line) when it cannot be read.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    /// As Load, but the file is decoded on a worker thread: the clip comes back at once and its
    /// first use (length, chunk) waits for the samples. Null at once when the file does not
    /// exist; a file that cannot be decoded gives a silent clip and its error line on first use.
    /// (Without threads, as in a page, the same as Load.)
    static std::shared_ptr<AudioClip> LoadInBackground(const std::string& path);
    /// Mono samples in [-1, 1] at `sampleRate` Hz.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, const std::vector<float>& mono, int sampleRate);

    ~AudioClip();
    const std::string& name() const { return name_; }
    /// Seconds.
    float length() const;
    /// The mixer's chunk, made on first use when a sound device is open (else null).
    Mix_Chunk* chunk();

private:
    struct Decoded {
        std::vector<int16_t> pcm;
        std::string error;
    };
    static Decoded Decode(const std::string& path, int rate);
    /// Takes the worker's samples, once they are there.
    void Settle() const;
    AudioClip() = default;
    std::string name_;
    mutable float length_ = 0;
    mutable std::vector<int16_t> pcm_;  // mono, kept until a device turns it into a chunk
    mutable std::future<Decoded> pending_;
    std::string path_;
    Mix_Chunk* chunk_ = nullptr;
};
