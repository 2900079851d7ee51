/*
 * Runs audio sources through a whole engine with an offline audio system, where each Tick of 1/60
 * s renders 800 samples. Tests change sources between ticks, and those changes are heard from the
 * start of the next rendered block unless a schedule names a later sample. Results are read from
 * the recorded mix, from source positions, or from a captured file loaded back. Clips with a click
 * or burst at a known frame let onsets be checked to the sample.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTypes.h"
#include "engine/core/Engine.h"
#include "engine/template/Template.h"
#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/TempDir.h"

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
    // Voice a has sounded for one frame already; its rewind and b's start share the next one, so
    // both clicks fall on sample 1600 and add up to 0.5 + 0.25 = 0.75. Starts one sample apart
    // would give a third entry instead.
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
    // Reads back the requested position before a tick has rendered anything: 0.5 * 48000.
    EXPECT_EQ(s->timeSamples(), 24000);
    engine.Tick(kDt);
    EXPECT_EQ(s->timeSamples(), 24000 + 800);
    s->Pause();
    // One tick lets the pause take effect before the position is noted; the next must leave it
    // unchanged.
    engine.Tick(kDt);
    const int64_t paused = s->timeSamples();
    engine.Tick(kDt);
    EXPECT_EQ(s->timeSamples(), paused);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSourceTest, ChangesInsideAScheduleLandTogetherOnItsSample) {
    testsupport::TempDir dir;
    Engine engine;
    AudioSystem audio(engine, {.offline = true, .record = true});
    EXPECT_EQ(audio.earliestSample(), 0);
    auto* a = GameObject::Create("a")->AddComponent<AudioSource>();
    auto* b = GameObject::Create("b")->AddComponent<AudioSource>();
    auto* now = GameObject::Create("now")->AddComponent<AudioSource>();
    a->SetClip(audiotest::DecodedClip(dir.path(), "left", audiotest::Burst(4000, 0)));
    b->SetClip(audiotest::DecodedClip(dir.path(), "right", audiotest::Burst(4000, 1)));
    std::vector<float> quiet = audiotest::Noise(4000, 5);
    // Scaled to a tenth so the thresholds below can tell the noise from the bursts: above 0.3 for
    // a burst, above 0.0 for the first sound of either.
    for (float& v : quiet) v *= 0.1f;
    now->SetClip(audiotest::DecodedClip(dir.path(), "quiet", quiet));
    engine.Tick(kDt);
    EXPECT_EQ(audio.earliestSample(), 800);
    {
        // Changes made while batch is alive belong to sample 1234, and its destructor at the
        // closing brace ends the schedule. It needs a name, as an unnamed temporary would end with
        // the statement.
        auto batch = audio.Schedule(1234);
        a->SetTimeSamples(0);
        a->Play();
        b->Play();
    }
    now->Play();  // the frame's own change, outside the schedule
    // The source reports the request at once, although sample 1234 is still 434 samples ahead.
    EXPECT_TRUE(a->isPlaying());
    engine.Tick(kDt);
    engine.Tick(kDt);
    const auto& mix = audio.recorded();
    auto onset = [&](int channel, float above) {
        for (size_t i = 0; 2 * i < mix.size(); ++i)
            if (std::fabs(mix[2 * i + channel]) > above) return static_cast<int64_t>(i);
        return int64_t{-1};
    };
    EXPECT_EQ(onset(0, 0.3f), 1234);
    EXPECT_EQ(onset(1, 0.3f), 1234);
    EXPECT_EQ(onset(0, 0.0f), 800) << "the immediate Play is heard from the next block";
    EXPECT_EQ(audio.mixer().lateBatches(), 0u);
}

TEST(AudioSourceTest, ListenerSetBeforeTheAudioSystemHoldsFromItsFirstSample) {
    // Listener settings are static and exist before the audio system, which must take them over
    // when it is created.
    AudioListener::SetVolume(0.5f);
    AudioListener::SetPause(true);
    {
        Engine engine;
        AudioSystem audio(engine, {.offline = true, .record = true});
        auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
        s->SetClip(Click(48000, 1000));
        s->Play();
        engine.Tick(kDt);
        EXPECT_TRUE(Onsets(audio.recorded()).empty()) << "paused";
        AudioListener::SetPause(false);
        s->SetTimeSamples(0);
        for (int i = 0; i < 3; ++i) engine.Tick(kDt);
        const auto onsets = Onsets(audio.recorded());
        ASSERT_EQ(onsets.size(), 1u);
        // The recording goes on during the pause, so its 800 silent samples come before the 1000
        // leading up to the click. The level is 0.5 * 0.5.
        EXPECT_EQ(onsets[0].first, 800 + 1000);
        EXPECT_FLOAT_EQ(onsets[0].second, 0.25f);
    }
    // The setting outlives the engine, so it is put back for the tests that follow; the pause was
    // lifted above.
    AudioListener::SetVolume(1);
}

TEST(AudioSourceTest, CaptureWritesExactlyTheFramesAskedFor) {
    testsupport::TempDir dir;
    Engine engine;
    AudioSystem audio(engine, {.offline = true});
    auto* s = GameObject::Create("s")->AddComponent<AudioSource>();
    s->loop = true;
    s->SetClip(audiotest::DecodedClip(dir.path(), "noise", audiotest::Noise(3000, 4)));
    s->Play();
    engine.Tick(kDt);
    std::string error;
    EXPECT_FALSE(audio.WriteCapture((dir / "early.wav").string(), &error));
    ASSERT_TRUE(audio.StartCapture(1000, 1500));
    // The capture covers samples 1000 to 2499 and ends within a few ticks; the bound of ten keeps
    // a capture that never finishes from hanging the test.
    for (int i = 0; i < 10 && !audio.captureFinished(); ++i) engine.Tick(kDt);
    ASSERT_TRUE(audio.captureFinished());
    ASSERT_TRUE(audio.WriteCapture((dir / "song.wav").string(), &error)) << error;
    auto song = AudioClip::LoadFile(dir / "song.wav", 48000, &error);
    ASSERT_TRUE(song) << error;
    EXPECT_EQ(song->samples(), 1500);
    // Writing also releases the finished capture.
    EXPECT_FALSE(audio.captureFinished());
}

TEST(AudioSourceTest, TemplatesDeclareLoopAndVolume) {
    Engine engine;
    // Registered before parsing, because the template names its component by the type string.
    RegisterAudioTypes();
    auto slot = Template::ParseText(
        R"({"name": "Slot", "components": [{"type": "AudioSource", "loop": true, "volume": 0.5}]})", "Slot.prefab");
    AudioSystem audio(engine, {.offline = true});
    auto* source = Instantiate(*slot)->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_TRUE(source->loop);
    EXPECT_FLOAT_EQ(source->volume(), 0.5f);
    EXPECT_FALSE(source->isPlaying());
}
