#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audiotest {

// Writes interleaved samples with the real encoder; format is a libsndfile format code.
void WriteSound(const std::filesystem::path& file, int format, int rate, int channels,
                const std::vector<float>& samples);
int WavFloat();
int WavPcm16();
int OggVorbis();

// Deterministic stereo noise in -0.25..0.25, never exactly zero; its peaks between samples, even
// two of them cross-fading, stay under the limiter's knee, so the mix can equal the clips exactly.
std::vector<float> Noise(int64_t frames, uint32_t seed);
// Stereo: a short loud burst at frame 0 on one channel only, silence after it.
std::vector<float> Burst(int64_t frames, int channel);
std::vector<float> Sine(int64_t frames, int rate, int channels, double hz, float amplitude);

// Writes the stereo samples as a 48 kHz float WAV and decodes it again, as the game would.
std::shared_ptr<eng::AudioClip> DecodedClip(const std::filesystem::path& dir, const std::string& name,
                                            const std::vector<float>& stereo);

}  // namespace audiotest
