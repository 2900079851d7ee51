#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

using namespace eng;

namespace {

// A loop of silence with a single full-scale click at frame `at`, so onsets can be found exactly.
std::shared_ptr<AudioClip> Click(int frames, int at, float level = 0.5f) {
    std::vector<float> pcm(static_cast<size_t>(frames) * 2, 0.0f);
    pcm[static_cast<size_t>(at) * 2] = pcm[static_cast<size_t>(at) * 2 + 1] = level;
    return AudioClip::FromSamples(std::move(pcm), kDefaultOutputRate, "click");
}

// (sample, level) of every sounding sample of the left channel.
std::vector<std::pair<int64_t, float>> Onsets(const std::vector<float>& mix) {
    std::vector<std::pair<int64_t, float>> at;
    for (size_t i = 0; i + 1 < mix.size(); i += 2)
        if (std::fabs(mix[i]) > 0.01f) at.emplace_back(static_cast<int64_t>(i / 2), mix[i]);
    return at;
}

constexpr float kDt = 1.0f / 60;  // 800 samples a frame

}  // namespace

TEST(AudioSourceTest, SourcesStartedInOneFrameSoundOnOneSample) {
    Engine engine;
    AudioSystem audio(engine, {.offline = true, .record = true});
    GameObject* stage = GameObject::Create("stage");
    auto* a = GameObject::Create("a", stage)->AddComponent<AudioSource>();
    auto* b = GameObject::Create("b", stage)->AddComponent<AudioSource>();
    a->SetClip(Click(48000, 0, 0.5f));
    b->SetClip(Click(48000, 0, 0.25f));
    engine.Tick(kDt);
    a->Play();
    engine.Tick(kDt);
    // Frame 3: a restarts from its start while b starts; both begin on the same sample.
    b->Play();
    a->SetTime(0);
    engine.Tick(kDt);
    engine.Tick(kDt);
    const auto onsets = Onsets(audio.recorded());
    ASSERT_EQ(onsets.size(), 2u);
    EXPECT_EQ(onsets[0].first, 800);  // asked for after the first frame, heard from the second
    EXPECT_FLOAT_EQ(onsets[0].second, 0.5f);
    EXPECT_EQ(onsets[1].first, 2 * 800);
    EXPECT_FLOAT_EQ(onsets[1].second, 0.75f);
}

TEST(AudioSourceTest, MutedSourceKeepsItsPositionAndTimeLandsOnTheSample) {
    Engine engine;
    AudioSystem audio(engine, {.offline = true});
    auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
    s->loop = true;
    s->SetClip(Click(48000, 100));
    s->Play();
    engine.Tick(kDt);
    s->SetVolume(0);
    for (int i = 0; i < 9; ++i) engine.Tick(kDt);
    EXPECT_EQ(s->timeSamples(), 10 * 800);  // muted, still advancing sample by sample
    EXPECT_TRUE(s->isPlaying());
    s->SetTime(0.5f);
    EXPECT_EQ(s->timeSamples(), 24000);
    engine.Tick(kDt);
    EXPECT_EQ(s->timeSamples(), 24000 + 800);
    s->Pause();
    engine.Tick(kDt);
    const int64_t paused = s->timeSamples();
    engine.Tick(kDt);
    EXPECT_EQ(s->timeSamples(), paused);
    EXPECT_FALSE(s->isPlaying());
}
