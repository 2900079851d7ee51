/*
 * Writes through libsndfile and returns true only if the file opened, took every frame and closed
 * without error.
 */
#include "engine/audio/WavWriter.h"

#include <sndfile.h>

namespace eng {

bool WavWriter::Write(const std::filesystem::path& file, std::span<const float> interleavedStereo, int rate,
                      WavSampleFormat format, std::string* error) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | (format == WavSampleFormat::Pcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
    SNDFILE* handle = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!handle) {
        if (error) *error = "cannot write " + file.string() + ": " + sf_strerror(nullptr);
        return false;
    }
    sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    // A frame is two floats, so an odd one at the end is left out: 7 floats make 3 frames.
    const auto frames = static_cast<sf_count_t>(interleavedStereo.size() / 2);
    const bool written = sf_writef_float(handle, interleavedStereo.data(), frames) == frames;
    if (!written && error) *error = "cannot write " + file.string() + ": " + sf_strerror(handle);
    // Closing frees the handle even after a failed write, so the write's error text has to be
    // fetched before this.
    const bool closed = sf_close(handle) == 0;
    if (written && !closed && error) *error = "cannot finish " + file.string();
    return written && closed;
}

}  // namespace eng
