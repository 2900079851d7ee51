#pragma once
#include <filesystem>
#include <span>
#include <string>

namespace eng {

// Writes a rendered mix (interleaved stereo float) as Ogg Vorbis, whole or not at all (see
// SoundFileWriter). The stream keeps the exact frame count, so a song of whole loops decodes to
// whole loops.
class OggWriter {
public:
    static constexpr double kDefaultQuality = 0.6;

    // quality: Vorbis VBR quality, 0..1.
    static bool Write(const std::filesystem::path& file, std::span<const float> interleavedStereo, int rate,
                      double quality = kDefaultQuality, std::string* error = nullptr);
};

}  // namespace eng
