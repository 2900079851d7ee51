// Cost of mixing a full stage: 8 looping 48 kHz stereo voices, as a share of real time on one core.
// Each 1/60 s frame commits a batch like the stage's (a volume change, a rewind every loop).
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace {

constexpr int kRate = 48000;
constexpr int kVoices = 8;
constexpr int kBlock = 1024;
constexpr int kSeconds = 120;
constexpr int kFrameFrames = kRate / 60;
// 4.8 seconds, 230400 frames, which is exactly 288 stage frames of 800.
constexpr int kLoopFrames = kRate * 48 / 10;

// Gives each seed its own repeatable stereo noise, so the voices differ from each other but not
// from run to run.
std::vector<float> Noise(uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-0.3f, 0.3f);
    std::vector<float> out(2 * static_cast<size_t>(kLoopFrames));
    for (float& sample : out) sample = value(random);
    return out;
}

}  // namespace

int main() {
    eng::AudioMixer mixer(kRate);
    std::vector<eng::VoiceId> voices;
    for (int i = 0; i < kVoices; ++i) {
        const eng::VoiceId voice = mixer.CreateVoice();
        mixer.SetClip(voice, eng::AudioClip::FromSamples(Noise(static_cast<uint32_t>(i)), kRate, "loop"));
        mixer.SetLoop(voice, true);
        mixer.SetVolume(voice, 0.8f);
        mixer.Play(voice);
        voices.push_back(voice);
    }
    mixer.Commit();

    std::vector<float> block(2 * kBlock);
    const int64_t total = static_cast<int64_t>(kSeconds) * kRate;
    int64_t nextFrame = 0;
    int frame = 0;
    double sink = 0;
    // Building the noise clips stays outside the measurement; the commits and garbage collection
    // are inside it along with the rendering.
    const auto start = std::chrono::steady_clock::now();
    for (int64_t rendered = 0; rendered < total; rendered += kBlock) {
        // Runs each stage frame due by the start of this block. Blocks are 1024 frames and stage
        // frames 800, so some blocks get two: the one at 4096 takes those at 3200 and 4000.
        while (nextFrame <= rendered) {
            const eng::VoiceId voice = voices[static_cast<size_t>(frame % kVoices)];
            mixer.SetVolume(voice, frame % 2 ? 0.8f : 0.0f);
            // True for one stage frame per loop, the first included, because the loop length is a
            // multiple of 800.
            if (nextFrame % kLoopFrames < kFrameFrames) {
                for (const eng::VoiceId v : voices) mixer.SetPosition(v, 0);
            }
            mixer.Commit();
            mixer.CollectGarbage();
            nextFrame += kFrameFrames;
            ++frame;
        }
        mixer.Render(block.data(), kBlock);
        sink += block[0];
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    // Rendering 120 seconds of sound in 0.6 seconds would print 0.5. The sink term adds nothing to
    // the figure but keeps the rendered samples in use.
    std::printf("mixer_8_voices_cpu_pct: %.3f\n", 100.0 * elapsed.count() / kSeconds + 0.0 * sink);
    return 0;
}
