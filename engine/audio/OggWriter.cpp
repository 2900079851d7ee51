/*
 * Encodes a stereo mix as Ogg Vorbis by giving the shared sound file writer the container, codec
 * and quality to use.
 */
#include "engine/audio/OggWriter.h"

#include <sndfile.h>

#include "engine/audio/SoundFileWriter.h"

namespace eng {

bool OggWriter::Write(const std::filesystem::path& file, std::span<const float> interleavedStereo, int rate,
                      double quality, std::string* error) {
    return SoundFileWriter::Write(file, interleavedStereo, rate, SF_FORMAT_OGG | SF_FORMAT_VORBIS, quality, error);
}

}  // namespace eng
