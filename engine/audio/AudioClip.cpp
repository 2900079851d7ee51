/*
 * Decodes audio with libsndfile from a file or from memory and brings it to interleaved stereo at
 * the requested rate. Both loaders open a handle and pass it to Decode, which reads all frames,
 * closes the handle, resamples with soxr if the rates differ and builds the clip through
 * FromSamples. Every failure goes through Fail, which fills the caller's error or logs a warning.
 */
#include "engine/audio/AudioClip.h"

#include <sndfile.h>
#include <soxr.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/log/Log.h"

namespace eng {
namespace {

// The state behind libsndfile's virtual file callbacks. It views the encoded bytes without owning
// them, and position stays between 0 and their size.
struct MemoryReader {
    std::span<const uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t MemoryLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryReader*>(user)->bytes.size()); }

sf_count_t MemorySeek(sf_count_t offset, int whence, void* user) {
    auto* reader = static_cast<MemoryReader*>(user);
    const auto size = static_cast<sf_count_t>(reader->bytes.size());
    // SEEK_SET and any value other than SEEK_CUR and SEEK_END count from the start.
    sf_count_t base = whence == SEEK_CUR ? reader->position : whence == SEEK_END ? size : 0;
    reader->position = std::clamp<sf_count_t>(base + offset, 0, size);
    return reader->position;
}

sf_count_t MemoryRead(void* out, sf_count_t count, void* user) {
    auto* reader = static_cast<MemoryReader*>(user);
    const auto size = static_cast<sf_count_t>(reader->bytes.size());
    // At the end this comes to 0, which tells libsndfile that no data is left. With 100 bytes
    // remaining and 4096 asked for, 100 are copied.
    const sf_count_t n = std::clamp<sf_count_t>(size - reader->position, 0, count);
    std::memcpy(out, reader->bytes.data() + reader->position, static_cast<size_t>(n));
    reader->position += n;
    return n;
}

// The callback table has a slot for writing, but the handle is opened for reading, so this reports
// nothing written.
sf_count_t MemoryWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t MemoryTell(void* user) { return static_cast<MemoryReader*>(user)->position; }

// Reads front to back only: seeking inside compressed streams is not exact in every build.
std::vector<float> ReadStereo(SNDFILE* file, int channels) {
    constexpr sf_count_t kChunkFrames = 4096;
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames * channels));
    std::vector<float> stereo;
    sf_count_t n;
    while ((n = sf_readf_float(file, chunk.data(), kChunkFrames)) > 0) {
        for (sf_count_t i = 0; i < n; ++i) {
            const float* frame = chunk.data() + i * channels;
            stereo.push_back(frame[0]);
            // Mono is copied to both sides. With more than two channels the first two are kept and
            // the rest dropped.
            stereo.push_back(channels > 1 ? frame[1] : frame[0]);
        }
    }
    return stereo;
}

bool Resample(std::vector<float>& stereo, int fromRate, int toRate, std::string& error) {
    if (fromRate == toRate) return true;
    const auto inFrames = stereo.size() / 2;
    // Counts are in frames, not samples: 1000 frames at 22050 Hz become 2177 at 48000 Hz, rounded
    // from 2176.87.
    const auto outFrames = static_cast<size_t>(std::llround(static_cast<double>(inFrames) * toRate / fromRate));
    // Sized to the exact frame count: the filter may leave the last fraction of a frame unwritten.
    std::vector<float> out(outFrames * 2, 0.0f);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    size_t done = 0;
    // soxr returns null on success and an error string otherwise, so the result serves as both
    // test and message.
    if (soxr_error_t failed = soxr_oneshot(fromRate, toRate, 2, stereo.data(), inFrames, nullptr, out.data(), outFrames,
                                           &done, &io, &quality, nullptr)) {
        error = std::string("resampling failed: ") + failed;
        return false;
    }
    stereo = std::move(out);
    return true;
}

std::shared_ptr<AudioClip> Fail(const std::string& text, std::string* error) {
    if (error) {
        *error = text;
    } else {
        Log::Warning(text);
    }
    return nullptr;
}

// Takes over the open handle and closes it as soon as the frames are read, so none of the returns
// below has to.
std::shared_ptr<AudioClip> Decode(SNDFILE* file, const SF_INFO& info, int outputRate, std::string name,
                                  const std::string& what, std::string* error) {
    std::vector<float> stereo = ReadStereo(file, info.channels);
    sf_close(file);
    if (stereo.empty()) return Fail("audio " + what + " holds no frames", error);
    std::string failure;
    if (!Resample(stereo, info.samplerate, outputRate, failure)) return Fail("audio " + what + ": " + failure, error);
    return AudioClip::FromSamples(std::move(stereo), outputRate, std::move(name));
}

}  // namespace

AudioClip::AudioClip(std::vector<float> interleavedStereo, int rate, std::string name)
    : _data(std::move(interleavedStereo)), _rate(rate), _name(std::move(name)) {}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, int outputRate, std::string* error) {
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
    const std::string what = file.string();
    // With no handle to ask, libsndfile gives the error of the last failed open for a null
    // argument.
    if (!handle) return Fail("cannot open audio " + what + ": " + sf_strerror(nullptr), error);
    return Decode(handle, info, outputRate, file.stem().string(), what, error);
}

std::shared_ptr<AudioClip> AudioClip::LoadMemory(std::span<const uint8_t> encoded, int outputRate, std::string* error) {
    SF_VIRTUAL_IO io{MemoryLength, MemorySeek, MemoryRead, MemoryWrite, MemoryTell};
    // Lives on this stack frame, which is enough because Decode closes the handle before it
    // returns.
    MemoryReader reader{encoded};
    SF_INFO info{};
    SNDFILE* handle = sf_open_virtual(&io, SFM_READ, &info, &reader);
    if (!handle) return Fail(std::string("cannot open audio from memory: ") + sf_strerror(nullptr), error);
    return Decode(handle, info, outputRate, "", "from memory", error);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::vector<float> interleavedStereo, int rate, std::string name) {
    // Integer division drops the odd sample: 5 values become 4, which is two frames.
    interleavedStereo.resize(interleavedStereo.size() / 2 * 2);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(interleavedStereo), rate, std::move(name)));
}

}  // namespace eng
