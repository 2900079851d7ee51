/*
 * Maps the sample format to a libsndfile encoding, combines it with the WAV container flag and
 * hands the samples to SoundFileWriter, whose result it returns.
 */
#include "engine/audio/WavWriter.h"

#include <sndfile.h>

#include "engine/audio/SoundFileWriter.h"

namespace eng {

bool WavWriter::Write(const std::filesystem::path& file, std::span<const float> interleavedStereo, int rate,
                      WavSampleFormat format, std::string* error) {
    const int encoding = format == WavSampleFormat::Pcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT;
    return SoundFileWriter::Write(file, interleavedStereo, rate, SF_FORMAT_WAV | encoding, std::nullopt, error);
}

}  // namespace eng
