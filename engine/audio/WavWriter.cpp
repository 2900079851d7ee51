#include "engine/audio/WavWriter.h"

#include <fcntl.h>
#include <sndfile.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {
namespace {

bool Fail(std::string* error, const std::string& reason) {
    if (error) *error = reason;
    return false;
}

// The samples into an open file; the descriptor stays open for the caller to flush.
bool WriteSamples(int fd, const std::filesystem::path& file, std::span<const float> interleavedStereo, int rate,
                  WavSampleFormat format, std::string* error) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | (format == WavSampleFormat::Pcm16 ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
    SNDFILE* handle = sf_open_fd(fd, SFM_WRITE, &info, SF_FALSE);
    if (!handle) return Fail(error, "cannot write " + file.string() + ": " + sf_strerror(nullptr));
    sf_command(handle, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const auto frames = static_cast<sf_count_t>(interleavedStereo.size() / 2);
    const bool written = sf_writef_float(handle, interleavedStereo.data(), frames) == frames;
    const std::string reason = written ? "" : sf_strerror(handle);
    const bool closed = sf_close(handle) == 0;
    if (!written) return Fail(error, "cannot write " + file.string() + ": " + reason);
    if (!closed) return Fail(error, "cannot finish " + file.string());
    return true;
}

}  // namespace

bool WavWriter::Write(const std::filesystem::path& file, std::span<const float> interleavedStereo, int rate,
                      WavSampleFormat format, std::string* error) {
    auto temporary = file;
    temporary += ".part";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot write " + file.string() + ": " + std::strerror(errno));
    bool ok = WriteSamples(fd, file, interleavedStereo, rate, format, error);
    if (ok && ::fsync(fd) != 0) ok = Fail(error, "cannot finish " + file.string() + ": " + std::strerror(errno));
    if (::close(fd) != 0 && ok) ok = Fail(error, "cannot finish " + file.string() + ": " + std::strerror(errno));
    std::error_code ec;
    if (ok) std::filesystem::rename(temporary, file, ec);
    if (ec) ok = Fail(error, "cannot write " + file.string() + ": " + ec.message());
    if (!ok) std::filesystem::remove(temporary, ec);
    return ok;
}

}  // namespace eng
