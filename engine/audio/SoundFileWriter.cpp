/*
 * Encodes stereo float through libsndfile into a temporary file beside the target, then renames it
 * over the target. Write owns the descriptor and the temporary file, while EncodeInto borrows the
 * descriptor and owns the libsndfile handle. The first step to fail supplies the error text, and
 * later steps do not overwrite it.
 */
#include "engine/audio/SoundFileWriter.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace eng {
namespace {

constexpr sf_count_t kBlockFrames = 4096;

bool FailWrite(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// The samples into an open file; the descriptor stays open for the caller to flush.
bool EncodeInto(int fd, const std::filesystem::path& file, std::span<const float> interleavedStereo, int rate,
                int sndfileFormat, std::optional<double> vbrQuality, std::string* error) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = sndfileFormat;
    // SF_FALSE keeps sf_close from closing the descriptor, which Write still has to fsync.
    SNDFILE* handle = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!handle) return FailWrite(error, "cannot write " + file.string() + ": " + sf_strerror(nullptr));
    // Samples beyond full scale are clipped when converted to integers instead of wrapping round.
    sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (vbrQuality) {
        double quality = *vbrQuality;
        sf_command(handle, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    }
    // In blocks: the Vorbis encoder takes a whole call's frames on the stack, and a song of a
    // minute handed over at once overflows it.
    const auto frames = static_cast<sf_count_t>(interleavedStereo.size() / 2);
    bool written = true;
    // With 10000 frames the calls take 4096, 4096 and 1808; a short write ends the loop.
    for (sf_count_t at = 0; at < frames && written; at += kBlockFrames) {
        const sf_count_t n = std::min(kBlockFrames, frames - at);
        written = sf_writef_float(handle, interleavedStereo.data() + 2 * at, n) == n;
    }
    // Read before sf_close, which frees the handle the message belongs to.
    const std::string reason = written ? "" : sf_strerror(handle);
    const bool closed = sf_close(handle) == 0;
    if (!written) return FailWrite(error, "cannot write " + file.string() + ": " + reason);
    if (!closed) return FailWrite(error, "cannot finish " + file.string());
    return true;
}

}  // namespace

bool SoundFileWriter::Write(const std::filesystem::path& file, std::span<const float> interleavedStereo, int rate,
                            int sndfileFormat, std::optional<double> vbrQuality, std::string* error) {
    auto temporary = file;
    temporary += kTemporarySuffix;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return FailWrite(error, "cannot write " + file.string() + ": " + std::strerror(errno));
    bool ok = EncodeInto(fd, file, interleavedStereo, rate, sndfileFormat, vbrQuality, error);
    if (ok && ::fsync(fd) != 0) ok = FailWrite(error, "cannot finish " + file.string() + ": " + std::strerror(errno));
    // Closed after a failure too, but its own error counts only when nothing failed earlier.
    if (::close(fd) != 0 && ok) ok = FailWrite(error, "cannot finish " + file.string() + ": " + std::strerror(errno));
    std::error_code ec;
    if (ok) std::filesystem::rename(temporary, file, ec);
    if (ec) ok = FailWrite(error, "cannot write " + file.string() + ": " + ec.message());
    // Reusing ec is harmless here: ok is already settled, so a failed removal changes nothing.
    if (!ok) std::filesystem::remove(temporary, ec);
    return ok;
}

}  // namespace eng
