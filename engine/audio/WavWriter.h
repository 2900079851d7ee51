#pragma once
#include <filesystem>
#include <span>
#include <string>

namespace eng {

enum class WavSampleFormat { Pcm16, Float32 };

// Writes a rendered mix (interleaved stereo float) as a WAV file, whole or not at all: the
// samples go to FILE.part beside it, flushed to the disk before it takes the name, so a full disk
// or a killed process never leaves half a song under the name. A failed write leaves no file.
class WavWriter {
public:
    // 16-bit output clips samples outside -1..1 instead of letting them wrap.
    static bool Write(const std::filesystem::path& file, std::span<const float> interleavedStereo, int rate,
                      WavSampleFormat format, std::string* error = nullptr);
};

}  // namespace eng
