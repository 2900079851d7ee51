#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace gen {

// Writes interleaved stereo float PCM at 48 kHz as Ogg Vorbis. The encoder stamps each stream
// with a random serial number; it is replaced by a fixed one (and the page checksums redone) so
// the same samples always give the same bytes.
class OggWriter {
public:
    static constexpr uint32_t kSerial = 0x566f726d;

    // Throws std::runtime_error naming the file on failure.
    static void Write(const std::filesystem::path& file, const std::vector<float>& interleavedStereo,
                      double quality = 0.5);
    // Rewrites every page's serial number; false when the bytes are not a clean run of Ogg pages.
    static bool FixSerial(std::vector<uint8_t>& bytes, uint32_t serial);
};

}  // namespace gen
