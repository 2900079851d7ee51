#pragma once
#include <cstdint>

namespace eng {

class AudioClip;

using VoiceId = uint32_t;

enum class AudioCommandKind : uint8_t {
    SetClip,
    Play,
    Pause,
    Stop,
    SetPosition,
    SetVolume,
    SetLoop,
    SetMasterVolume,
    SetMasterPause,
    DestroyVoice,
};

// One change to the mix, copied by value through the command ring.
struct AudioCommand {
    AudioCommandKind kind = AudioCommandKind::Play;
    VoiceId voice = 0;
    // SetClip and DestroyVoice: the voice's clip generation, so the main thread learns which clips are let go.
    uint32_t clipSeq = 0;
    const AudioClip* clip = nullptr;
    int64_t frame = 0;
    float value = 0.0f;
};

// Pushed after its `count` commands, so once the header is visible the whole batch is.
struct AudioBatchHeader {
    int64_t atSample = -1;
    uint32_t count = 0;
};

}  // namespace eng
