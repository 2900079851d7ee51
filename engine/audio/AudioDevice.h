#pragma once

namespace eng {

// Where the mix goes: a sound card, or a buffer in headless runs.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int rate() const = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
};

}  // namespace eng
