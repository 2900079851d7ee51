// How late loop boundaries land when the main thread schedules them one horizon ahead while a
// sound-card-like thread renders 1024-frame blocks in real time.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"

namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 1024;
constexpr int kVoices = 8;
// A quarter of a second, 12000 frames; each clip is exactly one loop long.
constexpr int64_t kLoop = kRate / 4;
constexpr int kBoundaries = 16;
constexpr int kFrameFrames = kRate / 60;

}  // namespace

int main() {
    using Clock = std::chrono::steady_clock;
    eng::AudioMixer mixer(kRate);
    std::vector<eng::VoiceId> voices;
    for (int i = 0; i < kVoices; ++i) {
        const eng::VoiceId voice = mixer.CreateVoice();
        mixer.SetClip(voice, eng::AudioClip::FromSamples(std::vector<float>(2 * kLoop, 0.1f), kRate, "loop"));
        mixer.SetLoop(voice, true);
        voices.push_back(voice);
    }
    mixer.Commit();

    std::atomic<bool> running{true};
    std::thread device([&] {
        std::vector<float> block(2 * kBlock);
        auto due = Clock::now();
        while (running.load()) {
            mixer.Render(block.data(), kBlock);
            // Adds 21333 microseconds per block to an absolute deadline, so time spent rendering
            // does not add up as drift.
            due += std::chrono::microseconds(1'000'000LL * kBlock / kRate);
            std::this_thread::sleep_until(due);
        }
    });

    // The first boundary lies 4096 frames in, about 85 ms, which leaves the scheduling loop time
    // to reach it.
    const int64_t s0 = kBlock * 4;
    int next = 0;
    while (next < kBoundaries) {
        const int64_t boundary = s0 + next * kLoop;
        // The horizon is one render block plus two main-thread frames of 800 samples. One boundary
        // per pass is enough, as boundaries are 12000 frames apart and a pass sleeps for about
        // 800.
        if (boundary - mixer.sampleClock() <= mixer.blockFrames() + 2 * kFrameFrames) {
            // The rewind, volume and start of all eight voices form one batch for the same sample.
            mixer.BeginSchedule(boundary);
            for (const eng::VoiceId v : voices) {
                mixer.SetPosition(v, 0);
                mixer.SetVolume(v, 1.0f);
                mixer.Play(v);
            }
            mixer.EndSchedule();
            ++next;
        }
        mixer.Commit();
        mixer.CollectGarbage();
        std::this_thread::sleep_for(std::chrono::microseconds(1'000'000 / 60));
    }
    while (mixer.sampleClock() < s0 + kBoundaries * kLoop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The clock has now reached 4096 + 16 * 12000 = 196096, a whole loop past the last boundary,
    // so that batch's time has been rendered. The join then ends rendering before the counters are
    // read.
    running = false;
    device.join();
    std::printf("mixer_boundary_late_batches: %llu\n", static_cast<unsigned long long>(mixer.lateBatches()));
    std::printf("mixer_boundary_worst_late_samples: %lld\n", static_cast<long long>(mixer.worstLateness()));
    return 0;
}
