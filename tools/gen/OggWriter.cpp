/*
 * Encodes samples through libsndfile, then reads the finished file back, patches its Ogg pages in
 * memory and writes it out again. FixSerial walks the pages by their own length fields, and OggCrc
 * recomputes each checksum after the serial changes.
 */
#include "tools/gen/OggWriter.h"

#include <sndfile.h>
#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace gen {
namespace {

constexpr size_t kHeader = 27;  // fixed part of an Ogg page header

// Ogg's CRC-32 works from the top bit down, starts at 0 and has no final inversion, so zlib's
// crc32 can't replace it.
uint32_t OggCrc(const uint8_t* data, size_t size) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xff];
    return crc;
}

void PutLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// Edits in place, so after a false return the pages before the bad one already carry the new
// serial.
bool OggWriter::FixSerial(std::vector<uint8_t>& bytes, uint32_t serial) {
    size_t at = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < kHeader || std::string(bytes.begin() + at, bytes.begin() + at + 4) != "OggS")
            return false;
        // Byte 26 counts the segments, and one length byte for each follows the header. Lengths
        // 255, 255 and 10 give a body of 520 and a page of 27 + 3 + 520 = 550 bytes.
        const size_t segments = bytes[at + 26];
        if (bytes.size() - at < kHeader + segments) return false;
        size_t body = 0;
        for (size_t s = 0; s < segments; ++s) body += bytes[at + kHeader + s];
        const size_t page = kHeader + segments + body;
        if (bytes.size() - at < page) return false;
        PutLe32(&bytes[at + 14], serial);
        // The checksum covers its own field, which must count as zero, and the serial, which must
        // therefore be written first.
        PutLe32(&bytes[at + 22], 0);
        PutLe32(&bytes[at + 22], OggCrc(&bytes[at], page));
        at += page;
    }
    return true;
}

void OggWriter::Write(const std::filesystem::path& file, const std::vector<float>& samples, double quality) {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out) throw std::runtime_error(file.string() + ": " + sf_strerror(nullptr));
    // The quality has to be set before the first samples are written.
    sf_command(out, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof quality);
    const sf_count_t frames = static_cast<sf_count_t>(samples.size() / 2);
    const sf_count_t written = sf_writef_float(out, samples.data(), frames);
    // Fetched before sf_close, because the handle is gone afterwards.
    const std::string error = sf_strerror(out);
    sf_close(out);
    if (written != frames) throw std::runtime_error(file.string() + ": " + error);

    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    if (!FixSerial(bytes, kSerial)) throw std::runtime_error(file.string() + ": the encoder wrote no clean Ogg pages");
    std::ofstream rewrite(file, std::ios::binary | std::ios::trunc);
    rewrite.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!rewrite) throw std::runtime_error(file.string() + ": cannot be rewritten");
}

}  // namespace gen
