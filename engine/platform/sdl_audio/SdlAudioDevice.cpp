/*
 * Plays a mixer's output through SDL as interleaved stereo floats. The constructor opens the
 * device, which SDL leaves paused until Start; from then on SDL's audio thread calls FillBlock,
 * which has the mixer render each block. Stop pauses the device without closing it.
 */
#include "engine/platform/sdl_audio/SdlAudioDevice.h"

#include <SDL.h>

#include <stdexcept>
#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/log/Log.h"

namespace eng {
namespace {

constexpr int kBlockFrames = 1024;

void FillBlock(void* user, Uint8* stream, int bytes) {
    // A frame is two 4-byte floats, so a block of 8192 bytes asks for 1024 frames.
    const int frames = bytes / static_cast<int>(2 * sizeof(float));
    static_cast<AudioMixer*>(user)->Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace

SdlAudioDevice::SdlAudioDevice(AudioMixer& mixer) : _mixer(mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        throw std::runtime_error(std::string("cannot start audio: ") + SDL_GetError());
    }
    SDL_AudioSpec wanted{};
    wanted.freq = mixer.rate();
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kBlockFrames;
    wanted.callback = FillBlock;
    wanted.userdata = &_mixer;
    SDL_AudioSpec obtained{};
    // Rate, format and channels stay what the mixer renders; only the block size may differ.
    _device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
    if (_device == 0) {
        // The text is copied before the subsystem shuts down, and the shutdown happens here
        // because a throwing constructor never reaches the destructor.
        const std::string reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("cannot open the audio output: " + reason);
    }
    _rate = obtained.freq;
    _blockFrames = obtained.samples;
    Log::Info("audio output " + std::string(SDL_GetCurrentAudioDriver()) + " at " + std::to_string(_rate) + " Hz, " +
              std::to_string(_blockFrames) + " frames per block");
}

std::future<std::unique_ptr<AudioDevice>> SdlAudioDevice::OpenInBackground(AudioMixer& mixer) {
    // The mixer is captured by reference and must outlive this task. A constructor exception comes
    // out of the future's get(), and destroying the unfinished future blocks until the open has
    // ended.
    return std::async(std::launch::async, [&mixer]() -> std::unique_ptr<AudioDevice> {
        // SDL keeps per-thread data (its error text) that only its own threads free on exit.
        struct TlsCleanup {
            ~TlsCleanup() { SDL_TLSCleanup(); }
        } cleanup;
        return std::make_unique<SdlAudioDevice>(mixer);
    });
}

SdlAudioDevice::~SdlAudioDevice() {
    // Closing first guarantees that no FillBlock call is running or will follow once the subsystem
    // is released.
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Start() { SDL_PauseAudioDevice(_device, 0); }

void SdlAudioDevice::Stop() { SDL_PauseAudioDevice(_device, 1); }

}  // namespace eng
