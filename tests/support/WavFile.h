#pragma once
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/TempDir.h"

namespace testsupport {

// The chunks of a RIFF/WAVE file as the game's recorder writes them, read without a decoder so a
// test sees the bytes as stored.
class WavFile {
public:
    explicit WavFile(const std::filesystem::path& file) : _bytes(ReadFile(file)) {
        if (_bytes.size() < 12 || _bytes.compare(0, 4, "RIFF") != 0 || _bytes.compare(8, 4, "WAVE") != 0) return;
        for (size_t at = 12; at + 8 <= _bytes.size(); at += 8 + U32(at + 4)) {
            const std::string_view id(_bytes.data() + at, 4);
            if (id == "fmt ") {
                channels = U16(at + 10);
                rate = static_cast<int>(U32(at + 12));
                bits = U16(at + 22);
            } else if (id == "data") {
                _data = at + 8;
                _size = std::min<size_t>(U32(at + 4), _bytes.size() - _data);
            }
        }
        if (channels > 0 && bits > 0) frames = static_cast<int64_t>(_size / (channels * bits / 8));
    }

    // Interleaved, 16-bit ones scaled to [-1, 1).
    std::vector<float> Samples() const {
        std::vector<float> out;
        if (bits == 16)
            for (int16_t v : Samples16()) out.push_back(v / 32768.0f);
        if (bits == 32) {
            out.resize(_size / 4);
            std::memcpy(out.data(), _bytes.data() + _data, 4 * out.size());
        }
        return out;
    }
    // Interleaved, as stored; empty unless the file is 16-bit.
    std::vector<int16_t> Samples16() const {
        if (bits != 16) return {};
        std::vector<int16_t> out(_size / 2);
        std::memcpy(out.data(), _bytes.data() + _data, 2 * out.size());
        return out;
    }

    // All zero when the file is no WAV.
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int64_t frames = 0;

private:
    uint32_t U32(size_t at) const {
        uint32_t v = 0;
        std::memcpy(&v, _bytes.data() + at, 4);
        return v;
    }
    uint16_t U16(size_t at) const {
        uint16_t v = 0;
        std::memcpy(&v, _bytes.data() + at, 2);
        return v;
    }

    std::string _bytes;
    size_t _data = 0, _size = 0;
};

}  // namespace testsupport
