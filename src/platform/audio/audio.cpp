/*
 * Opens the sound device, turns sound files or float samples into mono 16-bit PCM at the mixer's
 * rate, and plays them through SDL_mixer. Both the device and a clip can be prepared on a worker
 * thread: each leaves a future behind, and the first caller that needs the result waits for it,
 * logs any error and stores the outcome. A clip's PCM becomes a stereo mixer chunk on demand, once
 * a device is open. Whether a source counts as playing follows from the real-time clock and the
 * clip's length, not from the mixer.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"

namespace {
bool g_open = false;
// A device being opened on a worker (OpenInBackground), and what went wrong there.
std::future<bool> g_opening;
// The worker writes this, and other threads read it only after g_opening.get() has returned, so
// the future orders the accesses and no lock is needed.
std::string g_openProblem;

bool OpenDevice(std::string* problem) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *problem = std::string("No sound device, playing silently: ") + SDL_GetError();
        return false;
    }
    // Native-endian 16-bit stereo is also the layout that AudioClip::chunk() must build, because
    // Mix_QuickLoad_RAW converts nothing.
    if (Mix_OpenAudio(AudioDevice::SampleRate(), AUDIO_S16SYS, 2, 1024) != 0) {
        *problem = std::string("No sound device, playing silently: ") + Mix_GetError();
        // Balances the SDL_InitSubSystem above, so a failed opening holds no reference to the
        // audio subsystem and Open can be tried again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    // At most 16 sounds are heard at once; when all channels are busy, Mix_PlayChannel(-1, ...)
    // returns -1.
    Mix_AllocateChannels(16);
    return true;
}

// Waits for a background opening, if one is under way; then whether the device is open.
bool DeviceOpen() {
    if (g_opening.valid()) {
        // get() blocks until the worker is done and leaves the future invalid, so this branch runs
        // once for each background opening, and the warning is logged on the caller's thread.
        g_open = g_opening.get();
        if (!g_openProblem.empty()) Debug::LogWarning(g_openProblem);
        g_openProblem.clear();
    }
    return g_open;
}
}  // namespace

bool AudioDevice::Open() {
    // Settles a background opening first, so the two never open the device at the same time. If
    // that one failed, the lines below try again.
    if (DeviceOpen()) return true;
    std::string problem;
    g_open = OpenDevice(&problem);
    if (!problem.empty()) Debug::LogWarning(problem);
    return g_open;
}

void AudioDevice::OpenInBackground() {
#ifdef __EMSCRIPTEN__
    Open();
#else
    // Assigning over a future that std::async returned would block until its worker had finished,
    // so a second call must leave here.
    if (g_open || g_opening.valid()) return;
    g_opening = std::async(std::launch::async, [] {
        bool ok = OpenDevice(&g_openProblem);
        SDL_TLSCleanup();  // SDL's per-thread error text, which SDL frees only for its own threads
        return ok;
    });
#endif
}

void AudioDevice::Close() {
    // Waiting for a background opening here keeps the worker from opening the device after it was
    // meant to be closed.
    if (!DeviceOpen()) return;
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_open = false;
}

bool AudioDevice::IsOpen() { return DeviceOpen(); }

// ---- clips --------------------------------------------------------------------------------

namespace {

// Decodes an Ogg Vorbis file into interleaved 16-bit samples.
bool DecodeOgg(const std::string& path, std::vector<Uint8>& pcm, int& channels, int& rate) {
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0) return false;
    vorbis_info* info = ov_info(&vf, -1);
    channels = info ? info->channels : 0;
    rate = info ? int(info->rate) : 0;
    char buf[8192];
    int section = 0;
    while (true) {
        // Asks for signed 2-byte samples in native byte order, which is AUDIO_S16SYS. The result
        // is a byte count that may be less than the buffer, 0 at the end of the file, or negative
        // on an error.
        long n = ov_read(&vf, buf, sizeof buf, SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0, 2, 1, &section);
        if (n < 0) {
            ov_clear(&vf);
            return false;
        }
        if (n == 0) break;
        pcm.insert(pcm.end(), buf, buf + n);
    }
    ov_clear(&vf);
    return channels > 0 && rate > 0;
}

}  // namespace

// Reports failure in Decoded::error instead of logging, and touches no clip, so it can run on a
// worker thread.
AudioClip::Decoded AudioClip::Decode(const std::string& path, int rate) {
    Decoded out;
    SDL_AudioSpec spec{};
    std::vector<Uint8> source;
    // The match is case-sensitive, so "a.OGG" goes to the WAV reader.
    bool ogg = path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0;
    if (ogg) {
        int channels = 0, fileRate = 0;
        if (!DecodeOgg(path, source, channels, fileRate)) {
            out.error = "Cannot read sound " + path + ": not a readable Ogg Vorbis file";
            return out;
        }
        spec.format = AUDIO_S16SYS;
        spec.channels = Uint8(channels);
        spec.freq = fileRate;
    } else {
        Uint8* buffer = nullptr;
        Uint32 length = 0;
        if (!SDL_LoadWAV(path.c_str(), &spec, &buffer, &length)) {
            out.error = "Cannot read sound " + path + ": " + SDL_GetError();
            return out;
        }
        source.assign(buffer, buffer + length);
        SDL_FreeWAV(buffer);
    }
    auto bytes = Uint32(source.size());
    // Convert whatever the file holds to mono 16-bit at the mixer's rate.
    SDL_AudioCVT cvt;
    int rc = SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1, rate);
    // SDL converts in place and may need len * len_mult bytes on the way, so the buffer is sized
    // for that and not for the source alone.
    std::vector<Uint8> data(size_t(bytes) * size_t(std::max(1, cvt.len_mult)));
    std::copy(source.begin(), source.end(), data.begin());
    source.clear();
    if (rc < 0) {
        out.error = "Cannot convert sound " + path + ": " + SDL_GetError();
        return out;
    }
    size_t outBytes = bytes;
    // A result of 0 means that the file already has the wanted format, and the copied bytes are
    // used as they are.
    if (rc > 0) {
        cvt.buf = data.data();
        cvt.len = int(bytes);
        if (SDL_ConvertAudio(&cvt) != 0) {
            out.error = "Cannot convert sound " + path + ": " + SDL_GetError();
            return out;
        }
        outBytes = size_t(cvt.len_cvt);
    }
    out.pcm.resize(outBytes / 2);
    std::memcpy(out.pcm.data(), data.data(), out.pcm.size() * 2);
    return out;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    Decoded d = Decode(path, AudioDevice::SampleRate());
    if (!d.error.empty()) {
        Debug::LogError(d.error);
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = path;
    clip->path_ = path;
    clip->pcm_ = std::move(d.pcm);
    clip->length_ = float(clip->pcm_.size()) / float(AudioDevice::SampleRate());
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadInBackground(const std::string& path) {
#ifdef __EMSCRIPTEN__
    return Load(path);
#else
    // Checked on the calling thread so that a missing file gives null at once. With the error_code
    // overload a failed lookup returns false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        Debug::LogError("Cannot read sound " + path + ": no such file");
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = path;
    clip->path_ = path;
    // The task captures copies and not the clip, so the clip may be destroyed first; the
    // destructor of its future then waits for the worker.
    clip->pending_ = std::async(std::launch::async, [path, rate = AudioDevice::SampleRate()] {
        Decoded d = Decode(path, rate);
        SDL_TLSCleanup();
        return d;
    });
    return clip;
#endif
}

// Has to run before pcm_ or length_ is read, as both hold their defaults until then. The future is
// spent after get(), so an error is logged once; the clip then stays empty with length 0.
void AudioClip::Settle() const {
    if (!pending_.valid()) return;
    Decoded d = pending_.get();
    if (!d.error.empty()) Debug::LogError(d.error);
    pcm_ = std::move(d.pcm);
    length_ = float(pcm_.size()) / float(AudioDevice::SampleRate());
}

float AudioClip::length() const {
    Settle();
    return length_;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, const std::vector<float>& mono, int sampleRate) {
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    // Resample linearly to the mixer's rate.
    const int out = AudioDevice::SampleRate();
    size_t n = sampleRate == out ? mono.size() : size_t(double(mono.size()) * out / sampleRate);
    clip->pcm_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Position in the source: from 22050 Hz to 44100 Hz, output sample 3 falls at 1.5, halfway
        // between source samples 1 and 2. Both indices are clamped to the last sample, so the tail
        // repeats it.
        double src = double(i) * sampleRate / out;
        size_t a = std::min(size_t(src), mono.empty() ? 0 : mono.size() - 1);
        size_t b = std::min(a + 1, mono.empty() ? 0 : mono.size() - 1);
        double t = src - double(a);
        float v = mono.empty() ? 0.0f : float(mono[a] * (1 - t) + mono[b] * t);
        clip->pcm_[i] = int16_t(std::clamp(v, -1.0f, 1.0f) * 32767.0f);
    }
    clip->length_ = float(n) / float(out);
    return clip;
}

AudioClip::~AudioClip() {
    // Mix_FreeChunk also halts any channel still playing this chunk, so the mixer does not read
    // freed samples.
    if (chunk_ && DeviceOpen()) Mix_FreeChunk(chunk_);
}

Mix_Chunk* AudioClip::chunk() {
    if (!DeviceOpen()) return nullptr;
    Settle();
    if (!chunk_ && !pcm_.empty()) {
        // The mixer plays stereo: duplicate the mono samples. The chunk owns its buffer.
        size_t bytes = pcm_.size() * 4;
        auto* buf = static_cast<Uint8*>(SDL_malloc(bytes));
        auto* out = reinterpret_cast<int16_t*>(buf);
        for (size_t i = 0; i < pcm_.size(); ++i) out[2 * i] = out[2 * i + 1] = pcm_[i];
        chunk_ = Mix_QuickLoad_RAW(buf, Uint32(bytes));
        // Mix_QuickLoad_RAW marks the buffer as not owned by the chunk; this flag makes
        // Mix_FreeChunk release it too, which is why it came from SDL_malloc.
        if (chunk_) chunk_->allocated = 1;
    }
    return chunk_;
}

// ---- sources ------------------------------------------------------------------------------

void AudioSource::Play() {
    // Playing again restarts the sound instead of adding a second channel.
    Stop();
    if (!clip) return;
    playing_ = true;
    startedAt_ = Time::realtimeSinceStartup();
    if (Mix_Chunk* c = clip->chunk()) {
        channel_ = Mix_PlayChannel(-1, c, loop ? -1 : 0);
        if (channel_ >= 0) Mix_Volume(channel_, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }
}

void AudioSource::Stop() {
    // The mixer reuses channels, so after a one-shot has ended its number may carry another sound.
    // Comparing chunks avoids halting a different clip.
    if (channel_ >= 0 && DeviceOpen() && clip && Mix_GetChunk(channel_) == clip->chunk()) Mix_HaltChannel(channel_);
    channel_ = -1;
    playing_ = false;
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    if (loop) return true;
    // The strict comparison means that a silent clip of length 0 does not count as playing.
    return Time::realtimeSinceStartup() - startedAt_ < double(clip->length());
}
