#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace eng {

// Decoded PCM, interleaved stereo float at the output rate. Immutable once made, so the
// audio thread reads it without locks while the main thread owns it.
class AudioClip {
public:
    // Null on failure, with the reason in *error (or in the log when error is null).
    static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, int outputRate,
                                               std::string* error = nullptr);
    static std::shared_ptr<AudioClip> LoadMemory(std::span<const uint8_t> encoded, int outputRate,
                                                 std::string* error = nullptr);
    // Takes samples already at `rate`; an odd trailing sample is dropped to keep whole frames.
    static std::shared_ptr<AudioClip> FromSamples(std::vector<float> interleavedStereo, int rate, std::string name);

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int frequency() const { return _rate; }
    int64_t samples() const { return static_cast<int64_t>(_data.size() / 2); }
    float length() const { return static_cast<float>(static_cast<double>(samples()) / _rate); }
    const float* data() const { return _data.data(); }

private:
    AudioClip(std::vector<float> interleavedStereo, int rate, std::string name);

    std::vector<float> _data;
    int _rate;
    std::string _name;
};

}  // namespace eng
