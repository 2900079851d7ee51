#pragma once
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace eng {

// Encodes interleaved stereo float with libsndfile, whole or not at all: the file is written as
// FILE.part beside it and flushed to the disk before it takes the name, so a full disk or a killed
// process never leaves half a file under the name. A failed write leaves no file. The writers of
// each format (WavWriter, OggWriter) go through it.
class SoundFileWriter {
public:
    static constexpr const char* kTemporarySuffix = ".part";

    // sndfileFormat: an SF_FORMAT_* container and encoding; vbrQuality (0..1) for a lossy codec.
    static bool Write(const std::filesystem::path& file, std::span<const float> interleavedStereo, int rate,
                      int sndfileFormat, std::optional<double> vbrQuality, std::string* error);
};

}  // namespace eng
