/*
 * Makes the sounds the audio tests play: generated sample buffers, and files written from them
 * through libsndfile. Buffers are interleaved, one float per channel in each frame, and the same
 * arguments give the same samples. Failures to open or decode a file are thrown as exceptions, so
 * a test stops at the cause.
 */
#include "tests/engine/audio/SoundFiles.h"

#include <sndfile.h>

#include <cmath>
#include <random>
#include <stdexcept>

namespace audiotest {

void WriteSound(const std::filesystem::path& file, int format, int rate, int channels,
                const std::vector<float>& samples) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
    // No handle exists after a failed open, so the reason is asked for with a null one.
    if (!handle) throw std::runtime_error(std::string("cannot write test sound: ") + sf_strerror(nullptr));
    // The count is in frames, not floats: 2000 floats in two channels are 1000 frames.
    sf_writef_float(handle, samples.data(), static_cast<sf_count_t>(samples.size() / channels));
    sf_close(handle);
}

int WavFloat() { return SF_FORMAT_WAV | SF_FORMAT_FLOAT; }
int WavPcm16() { return SF_FORMAT_WAV | SF_FORMAT_PCM_16; }
int OggVorbis() { return SF_FORMAT_OGG | SF_FORMAT_VORBIS; }

std::vector<float> Noise(int64_t frames, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(0.025f, 0.25f);
    std::vector<float> out(static_cast<size_t>(frames * 2));
    // Sign and size are drawn separately. The size is at least 0.025, which keeps values clear of
    // zero on both sides.
    for (size_t i = 0; i < out.size(); ++i) out[i] = (random() & 1 ? 1.0f : -1.0f) * value(random);
    return out;
}

std::vector<float> Burst(int64_t frames, int channel) {
    std::vector<float> out(static_cast<size_t>(frames * 2), 0.0f);
    // A clip shorter than 100 frames is filled to its end and no further.
    for (int64_t i = 0; i < std::min<int64_t>(frames, 100); ++i) out[2 * i + channel] = 0.5f;
    return out;
}

std::vector<float> Sine(int64_t frames, int rate, int channels, double hz, float amplitude) {
    std::vector<float> out(static_cast<size_t>(frames * channels));
    for (int64_t i = 0; i < frames; ++i) {
        const auto v = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * static_cast<double>(i) / rate));
        // Each channel is quieter than the one before, so swapped or merged channels show:
        // amplitude 0.6 gives 0.6 on the first and 0.3 on the second.
        for (int c = 0; c < channels; ++c) out[i * channels + c] = v / static_cast<float>(c + 1);
    }
    return out;
}

std::shared_ptr<eng::AudioClip> DecodedClip(const std::filesystem::path& dir, const std::string& name,
                                            const std::vector<float>& stereo) {
    const auto file = dir / (name + ".wav");
    // The file is closed when this returns, so the load below reads it complete.
    WriteSound(file, WavFloat(), 48000, 2, stereo);
    std::string error;
    auto clip = eng::AudioClip::LoadFile(file, 48000, &error);
    if (!clip) throw std::runtime_error(error);
    return clip;
}

}  // namespace audiotest
