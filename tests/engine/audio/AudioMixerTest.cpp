/*
 * Plays clips made from known samples through AudioMixer and checks the rendered mix frame by
 * frame. Voice calls are staged, Commit or a BeginSchedule/EndSchedule pair makes a batch of them,
 * and the batch takes effect only as Render reaches its sample, so the tests stage, commit and
 * then render. RenderInto collects the output with the limiter's delay removed, so mix indices can
 * be compared with sampleClock() until a master pause stops that clock. Onset and ExpectPlays then
 * look for where sound starts and which clip frames are heard. Cases that need a clock at zero or
 * a clean mix build their own local mixer.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/log/Log.h"
#include "tests/engine/audio/SoundFiles.h"
#include "tests/support/TempDir.h"

using eng::AudioClip;
using eng::AudioMixer;
using eng::VoiceId;
using namespace audiotest;

namespace {

// Renders in blocks that do not divide anything the tests use, so batches land mid-block. The
// mix is kept lined up with the mixer's clock, the limiter's delay taken off: frame i of it is
// what was mixed at sample i, and it holds latencyFrames() fewer frames than were rendered.
void RenderInto(AudioMixer& mixer, std::vector<float>& mix, int64_t frames, int block = 333) {
    std::vector<float> buffer;
    for (int64_t done = 0; done < frames;) {
        const int n = static_cast<int>(std::min<int64_t>(block, frames - done));
        buffer.resize(2 * static_cast<size_t>(n));
        // Read before Render, which moves the clock on: this is the timeline sample of the first
        // frame the call will put out. It is negative while the limiter's delay line is still
        // filling.
        const int64_t mixedAt = mixer.sampleClock() - mixer.latencyFrames();
        mixer.Render(buffer.data(), n);
        // Drops the frames that come out before sample 0. With a latency of 100 and blocks of 333
        // the first call has mixedAt = -100, so 100 frames are skipped and 233 kept; the second
        // has mixedAt = 233 and keeps the whole block.
        const int64_t skip = std::clamp<int64_t>(-mixedAt, 0, n);
        mix.insert(mix.end(), buffer.begin() + 2 * skip, buffer.end());
        done += n;
    }
}

// First frame at or after from whose sample on this channel is not silent, or -1 if the mix stays
// silent to its end. Both from and the result count frames, not floats, hence the factor 2 on the
// index.
int64_t Onset(const std::vector<float>& mix, int channel, int64_t from = 0) {
    for (auto i = static_cast<size_t>(from); 2 * i < mix.size(); ++i) {
        if (std::fabs(mix[2 * i + channel]) > 1e-6f) return static_cast<int64_t>(i);
    }
    return -1;
}

// Noise on the left channel only, or the same noise moved to the right channel.
std::vector<float> OneSided(const std::vector<float>& noise, int channel) {
    std::vector<float> out(noise.size(), 0.0f);
    // Steps over the left samples only, so the right channel of the input is ignored. Two clips
    // made from the same noise for channels 0 and 1 can then be compared sample by sample across
    // the channels of one mix.
    for (size_t i = 0; i < noise.size(); i += 2) out[i + channel] = noise[i];
    return out;
}

// One mixer and one mix that grows with each Render call, so frame numbers in a test count from
// its beginning and not from the latest call.
class MixerTest : public ::testing::Test {
protected:
    std::shared_ptr<AudioClip> Clip(const std::string& name, const std::vector<float>& stereo) {
        return DecodedClip(_dir.path(), name, stereo);
    }
    // Only stages the new voice's clip and loop flag; the caller still has to Commit, and Play if
    // it should sound.
    VoiceId Voice(const std::shared_ptr<AudioClip>& clip, bool loop) {
        const VoiceId voice = mixer.CreateVoice();
        mixer.SetClip(voice, clip);
        mixer.SetLoop(voice, loop);
        return voice;
    }
    void Render(int64_t frames, int block = 333) { RenderInto(mixer, mix, frames, block); }
    // The mixer's clock: where a batch committed now lands.
    int64_t rendered() const { return mixer.sampleClock(); }
    // Frames of the mix already out of the limiter.
    int64_t heardFrames() const { return static_cast<int64_t>(mix.size() / 2); }
    // Every frame of [from, to) of the mix equals the clip read from clipFrom on.
    void ExpectPlays(const AudioClip& clip, int64_t clipFrom, int64_t from, int64_t to) {
        // The modulo lets the expected position run over the clip's end, as a looping voice does:
        // with 1000 samples, frame 1000 is compared with clip frame 0 again. The comparison is
        // exact, so the range must leave out fades and hold no other sounding voice.
        for (int64_t i = from; i < to; ++i) {
            const int64_t at = (clipFrom + i - from) % clip.samples();
            ASSERT_EQ(mix[2 * i], clip.data()[2 * at]) << "frame " << i;
            ASSERT_EQ(mix[2 * i + 1], clip.data()[2 * at + 1]) << "frame " << i;
        }
    }

    testsupport::TempDir _dir;
    AudioMixer mixer;
    std::vector<float> mix;
    // Length of a fade in frames. It is initialised from mixer, so it has to stay declared after
    // it.
    const int fade = mixer.fadeFrames();
};

}  // namespace

TEST_F(MixerTest, VoicesOfOneBatchStartOnTheSameSample) {
    const VoiceId a = Voice(Clip("left", Burst(4000, 0)), true);
    const VoiceId b = Voice(Clip("right", Burst(4000, 1)), false);
    mixer.Commit();
    Render(1000);
    // The batch so far holds clips and loop flags but no Play, so a thousand frames pass in
    // silence.
    EXPECT_EQ(Onset(mix, 0), -1);

    mixer.Play(a);
    mixer.Play(b);
    mixer.Commit();
    // Taken after Commit and before Render: a batch without a sample number lands where the clock
    // stands now, here 1000.
    const int64_t start = rendered();
    Render(2500);
    EXPECT_EQ(Onset(mix, 0, start), start);
    EXPECT_EQ(Onset(mix, 1, start), start);

    // A loop boundary: the sounding voice is rewound, the waiting one joins, both on one sample.
    mixer.Stop(b);
    mixer.Commit();
    Render(700);
    mixer.SetPosition(a, 0);
    mixer.Play(a);
    mixer.SetPosition(b, 0);
    mixer.Play(b);
    mixer.Commit();
    const int64_t boundary = rendered();
    Render(1000);
    EXPECT_EQ(Onset(mix, 0, boundary), boundary);
    EXPECT_EQ(Onset(mix, 1, boundary), boundary);
    // A start at clip frame 0 gets no fade-in, unlike a start in the middle of a clip, so the
    // level is exact on the very first frame.
    EXPECT_EQ(mix[2 * boundary], 0.5f);  // full level on the first sample, no fade-in
    EXPECT_EQ(mix[2 * boundary + 1], 0.5f);
}

TEST_F(MixerTest, BatchNamedForASampleAppliesExactlyThere) {
    const auto left = Clip("left", Burst(4000, 0));
    const auto right = Clip("right", Burst(4000, 1));
    struct Case {
        int64_t renderedBefore;
        int64_t atSample;
        int64_t expected;
    };
    // Blocks are 333 frames long, so 1037 lies 38 frames into the block that starts at 999, and
    // 999 is the start of the fourth block. In the last case the clock already stands at 666 when
    // sample 100 is asked for.
    const Case cases[] = {
        {0, 1037, 1037},  // inside a block
        {0, 999, 999},    // on a block start
        {666, 100, 666},  // already past: the next block start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atSample);
        // A fresh mixer per case, because the expected values count from a clock at zero.
        AudioMixer local;
        std::vector<float> out;
        const VoiceId voice = local.CreateVoice();
        local.SetClip(voice, left);
        local.Commit();
        RenderInto(local, out, c.renderedBefore);
        local.Play(voice);
        local.Commit(c.atSample);
        RenderInto(local, out, 2000);
        EXPECT_EQ(Onset(out, 0), c.expected);
    }

    // Two scheduled batches in a row each keep their own sample.
    const VoiceId a = Voice(left, false);
    // Both batches are committed before anything is rendered, and the second neither replaces nor
    // moves the first. 1500 and 2101 also fall inside different blocks, at offsets 168 and 103.
    const VoiceId b = Voice(right, false);
    mixer.Commit();
    mixer.Play(a);
    mixer.Commit(1500);
    mixer.Play(b);
    mixer.Commit(2101);
    Render(3000);
    EXPECT_EQ(Onset(mix, 0), 1500);
    EXPECT_EQ(Onset(mix, 1), 2101);
    EXPECT_EQ(mixer.sampleClock(), 3000);
}

TEST_F(MixerTest, MutedVoiceKeepsItsPositionToTheSample) {
    // Both voices play the same noise, one on the left and one on the right, so any drift of the
    // muted voice would show as a difference between the channels.
    const auto noise = Noise(10000, 7);
    const VoiceId heard = Voice(Clip("heard", OneSided(noise, 0)), true);
    const VoiceId muted = Voice(Clip("muted", OneSided(noise, 1)), true);
    mixer.Play(heard);
    mixer.Play(muted);
    mixer.Commit();
    Render(2000);
    mixer.SetVolume(muted, 0.0f);
    mixer.Commit();
    Render(3000);
    // The first fade frames after the mute still carry the fade-out; from there on the channel has
    // to be exactly zero.
    for (int64_t i = 2000 + fade; i < heardFrames(); ++i) ASSERT_EQ(mix[2 * i + 1], 0.0f) << i;
    EXPECT_EQ(mixer.VoicePosition(muted), 5000);
    EXPECT_TRUE(mixer.VoicePlaying(muted));

    mixer.SetVolume(muted, 1.0f);
    mixer.Commit();
    Render(6000);  // across the loop end
    // 2000 + 3000 + 6000 = 11000 frames have been mixed, which is 1000 in a loop of 10000.
    // VoicePosition counts mixed frames, so it runs ahead of what has come out of the limiter.
    EXPECT_EQ(mixer.VoicePosition(heard), 1000);
    EXPECT_EQ(mixer.VoicePosition(muted), 1000);
    for (int64_t i = 5000 + fade; i < heardFrames(); ++i) ASSERT_EQ(mix[2 * i + 1], mix[2 * i]) << i;
}

TEST_F(MixerTest, SetPositionLandsOnTheRequestedFrame) {
    const auto clip = Clip("noise", Noise(30000, 3));
    // Half a second at 48000 Hz is frame 24000; the 2000 frames played from there end at 26000,
    // short of the clip's 30000, so no wrap is involved.
    const int64_t target = std::llround(0.5 * 48000);
    for (const bool alreadyPlaying : {false, true}) {
        SCOPED_TRACE(alreadyPlaying);
        // The fixture's mixer is shared by both passes, so the second one begins at sample 3000
        // and its positions have to be taken relative to that.
        const int64_t base = rendered();
        const VoiceId voice = Voice(clip, true);
        if (alreadyPlaying) mixer.Play(voice);
        mixer.Commit();
        Render(1000);
        mixer.SetPosition(voice, target);
        mixer.Play(voice);
        mixer.Commit();
        Render(2000);
        // Past the short cross-fade the voice plays the clip from exactly that frame.
        ExpectPlays(*clip, target + fade, base + 1000 + fade, heardFrames());
        EXPECT_EQ(mixer.VoicePosition(voice), target + 2000);
        // Leaves the next pass with only its own voice. The fade-out of this one plays in the 1000
        // frames that pass renders before its jump, ahead of the range it compares.
        mixer.DestroyVoice(voice);
        mixer.Commit();
    }
}

TEST_F(MixerTest, LoopWrapsWithoutAGap) {
    const auto clip = Clip("loop", Noise(1000, 5));
    const VoiceId voice = Voice(clip, true);
    mixer.Play(voice);
    mixer.Commit();
    Render(5500);
    // Compares from frame 0 across all the wraps: one frame lost or added at a loop end would
    // shift everything after it. 5500 frames of a 1000-frame loop leave the position at 500.
    ExpectPlays(*clip, 0, 0, heardFrames());
    EXPECT_EQ(mixer.VoicePosition(voice), 500);
}

TEST_F(MixerTest, PauseKeepsThePositionAndStopRewinds) {
    const auto clip = Clip("noise", Noise(20000, 9));
    const VoiceId voice = Voice(clip, true);
    mixer.Play(voice);
    mixer.Commit();
    Render(3000);
    mixer.Pause(voice);
    mixer.Commit();
    Render(2000);
    // The fade-out after a pause does not count towards the position: it stays at 3000, the sample
    // where the pause took effect, although a short tail is still heard.
    EXPECT_EQ(mixer.VoicePosition(voice), 3000);
    EXPECT_FALSE(mixer.VoicePlaying(voice));
    EXPECT_EQ(Onset(mix, 0, 3000 + fade), -1);

    mixer.Play(voice);
    mixer.Commit();
    Render(2000);
    // Play resumed clip frame 3000 at mix frame 5000, so clip frame 3000 + fade is the first one
    // past the fade-in.
    ExpectPlays(*clip, 3000 + fade, 5000 + fade, heardFrames());
    EXPECT_EQ(mixer.VoicePosition(voice), 5000);

    mixer.Stop(voice);
    mixer.Commit();
    Render(1000);
    EXPECT_EQ(mixer.VoicePosition(voice), 0);
    mixer.Play(voice);
    mixer.Commit();
    Render(500);
    // After Stop the voice starts from clip frame 0 at sample 8000, so it is compared from its
    // first frame without leaving room for a fade.
    ExpectPlays(*clip, 0, 8000, heardFrames());
}

TEST_F(MixerTest, OneShotVoiceEndsAndRewinds) {
    const auto clip = Clip("shot", Noise(1000, 2));
    const VoiceId voice = Voice(clip, false);
    mixer.Play(voice);
    mixer.Commit();
    Render(1500);
    // The clip's own end is not faded: its 1000 frames are heard unchanged up to the last, and
    // silence begins right after them.
    ExpectPlays(*clip, 0, 0, 1000);
    EXPECT_EQ(Onset(mix, 0, 1000), -1);
    EXPECT_FALSE(mixer.VoicePlaying(voice));
    EXPECT_EQ(mixer.VoicePosition(voice), 0);
}

TEST_F(MixerTest, ChangesWhileSoundingNeverJump) {
    // A slow rise from 0.25 to 0.5: any cut or jump without a fade shows as a step.
    std::vector<float> rise(2 * 48000);
    // The integer division i / 2 gives both channels of a frame the same value. The clip itself
    // rises by only about 0.000005 a frame, far less than a step made by a fade.
    for (size_t i = 0; i < rise.size(); ++i) rise[i] = 0.25f + 0.25f * static_cast<float>(i / 2) / 48000.0f;
    const auto clip = Clip("rise", rise);
    struct Case {
        const char* name;
        bool playFirst;
        std::function<void(AudioMixer&, VoiceId)> change;
    };
    const Case cases[] = {
        {"pause", true, [](AudioMixer& m, VoiceId v) { m.Pause(v); }},
        {"stop", true, [](AudioMixer& m, VoiceId v) { m.Stop(v); }},
        {"mute", true, [](AudioMixer& m, VoiceId v) { m.SetVolume(v, 0.0f); }},
        {"quieter", true, [](AudioMixer& m, VoiceId v) { m.SetVolume(v, 0.2f); }},
        {"jump", true, [](AudioMixer& m, VoiceId v) { m.SetPosition(v, 30000); }},
        {"clip removed", true, [](AudioMixer& m, VoiceId v) { m.SetClip(v, nullptr); }},
        {"destroy", true, [](AudioMixer& m, VoiceId v) { m.DestroyVoice(v); }},
        {"master pause", true, [](AudioMixer& m, VoiceId) { m.SetMasterPause(true); }},
        {"master volume", true, [](AudioMixer& m, VoiceId) { m.SetMasterVolume(0.0f); }},
        {"start mid-clip", false,
         [](AudioMixer& m, VoiceId v) {
             m.SetPosition(v, 30000);
             m.Play(v);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer local;
        std::vector<float> out;
        const VoiceId voice = local.CreateVoice();
        local.SetClip(voice, clip);
        if (c.playFirst) local.Play(voice);
        local.Commit();
        RenderInto(local, out, 1000);
        c.change(local, voice);
        local.Commit();
        RenderInto(local, out, 1000);
        const size_t last = out.size() / 2 - 1;
        float largestStep = 0.0f;
        // Starts by comparing frame 1000 with frame 999, the seam where the change takes effect.
        for (size_t i = 1000; i <= last; ++i)
            largestStep = std::max(largestStep, std::fabs(out[2 * i] - out[2 * i - 2]));
        // No level in the clip is above 0.5, so a straight fade between two levels moves at most
        // 0.5 / fade per frame. The small allowance covers the rise of the clip and rounding.
        EXPECT_LE(largestStep, 0.5f / static_cast<float>(fade) + 1e-5f);
        // Keeps a case from passing because nothing happened. The smallest change is the jump to
        // frame 30000: the level goes from about 0.255 to at least 0.406, a difference of about
        // 0.15.
        EXPECT_GT(std::fabs(out[2 * last] - out[2 * 999]), 0.1f) << "the change had no effect";
    }
}

TEST_F(MixerTest, MasterPauseSilencesAndFreezesEveryVoice) {
    const auto clip = Clip("noise", Noise(20000, 4));
    const VoiceId voice = Voice(clip, true);
    mixer.Play(voice);
    mixer.Commit();
    Render(1000);
    mixer.SetMasterPause(true);
    mixer.Commit();
    Render(3000);
    // It fades out over a few milliseconds and stays where the fade ended.
    EXPECT_EQ(mixer.VoicePosition(voice), 1000 + fade);
    EXPECT_TRUE(mixer.VoicePlaying(voice));
    EXPECT_EQ(Onset(mix, 0, 1000 + fade), -1);
    // The clock ran on through the fade-out and then stopped, although 4000 frames were rendered.
    // From here on mix frames and timeline samples no longer have the same number.
    EXPECT_EQ(mixer.sampleClock(), 1000 + fade) << "the timeline stands still with the voices";

    mixer.SetMasterPause(false);
    mixer.SetMasterVolume(0.5f);
    mixer.Commit();
    Render(2000);
    EXPECT_EQ(mixer.VoicePosition(voice), 3000 + fade);
    // The resume takes effect at mix frame 4000 with the clip at 1000 + fade, so mix frame i plays
    // clip frame i - 3000 + fade. The loop starts after the fade-in, where the gain is the plain
    // master volume of 0.5.
    for (int64_t i = 4000 + fade; i < heardFrames(); ++i) {
        ASSERT_FLOAT_EQ(mix[2 * i], 0.5f * clip->data()[2 * (i - 3000 + fade)]) << i;
    }
}

TEST_F(MixerTest, ClipLivesUntilTheAudioThreadLetsGo) {
    auto first = Clip("first", Noise(20000, 1));
    const std::weak_ptr<AudioClip> watch = first;
    const VoiceId voice = Voice(first, true);
    // Gives up the test's own reference, so that watch shows whether the mixer still holds the
    // clip.
    first.reset();
    mixer.Play(voice);
    mixer.Commit();
    mixer.CollectGarbage();
    EXPECT_FALSE(watch.expired());
    Render(1000);

    mixer.SetClip(voice, Clip("second", Noise(100, 2)));
    mixer.Commit();
    mixer.CollectGarbage();
    EXPECT_FALSE(watch.expired()) << "replaced but not yet rendered";
    // Blocks of 16 frames put this check about halfway through the fade-out. The next call renders
    // a whole fade more, well past its end.
    Render(fade / 2, 16);
    mixer.CollectGarbage();
    EXPECT_FALSE(watch.expired()) << "still fading out";
    Render(fade, 16);
    mixer.CollectGarbage();
    EXPECT_TRUE(watch.expired());
}

TEST_F(MixerTest, DestroyedVoiceIsReusedOnceItHasFadedOut) {
    // Room for two voices only, so that a slot which has not been released shows up as a failing
    // CreateVoice.
    AudioMixer small(48000, 2);
    std::vector<float> out;
    const VoiceId a = small.CreateVoice();
    const VoiceId b = small.CreateVoice();
    EXPECT_NE(a, b);
    EXPECT_THROW(small.CreateVoice(), std::runtime_error);

    small.SetClip(a, Clip("noise", Noise(20000, 3)));
    small.SetVolume(a, 0.3f);
    // Looping keeps the voice sounding up to the destroy, so there is a fade-out to wait for.
    small.SetLoop(a, true);
    small.Play(a);
    small.Commit();
    RenderInto(small, out, 500);
    small.DestroyVoice(a);
    small.Commit();
    EXPECT_THROW(small.CreateVoice(), std::runtime_error) << "the destroy has not been heard yet";
    RenderInto(small, out, fade / 2, 16);
    EXPECT_THROW(small.CreateVoice(), std::runtime_error) << "its fade-out still plays";
    RenderInto(small, out, fade, 16);
    // The slot comes back under the same id and with none of its old state: it was playing when
    // destroyed, and now it is stopped at 0.
    EXPECT_EQ(small.CreateVoice(), a);
    EXPECT_FALSE(small.VoicePlaying(a));
    EXPECT_EQ(small.VoicePosition(a), 0);

    eng::LogCapture log;
    small.Play(7);
    small.DestroyVoice(b);
    // No Commit is needed here: DestroyVoice makes the id invalid for the caller at once, while
    // its slot stays taken until the sound has faded. Calls with an unused id are logged and do
    // not throw.
    small.Play(b);
    EXPECT_TRUE(log.Contains("audio voice 7 is not in use"));
    EXPECT_TRUE(log.Contains("audio voice " + std::to_string(b) + " is not in use"));
}

TEST_F(MixerTest, ConcurrentRenderingSeesWholeBatchesAndReleasesEveryClip) {
    std::vector<std::weak_ptr<AudioClip>> watches;
    const VoiceId voice = mixer.CreateVoice();
    mixer.SetLoop(voice, true);
    std::atomic<bool> running{true};
    // Stands in for the audio device's thread and renders while the main thread commits. The
    // checks before the join must not leave the test early, because destroying a std::thread that
    // has not been joined ends the program.
    std::thread audio([&] {
        std::vector<float> buffer(2 * 256);
        while (running.load()) mixer.Render(buffer.data(), 256);
    });
    for (int frame = 0; frame < 300; ++frame) {
        auto clip = AudioClip::FromSamples(std::vector<float>(2 * 512, 0.25f), 48000, "c");
        watches.push_back(clip);
        // The move leaves the loop without a reference of its own, so after this only the mixer
        // keeps the clip alive. The weak pointer had to be stored first.
        mixer.SetClip(voice, std::move(clip));
        // Alternates silent and full batches, so clips are replaced both at zero volume and while
        // sounding.
        mixer.SetVolume(voice, frame % 2 ? 1.0f : 0.0f);
        mixer.Play(voice);
        mixer.Commit();
        mixer.CollectGarbage();
    }
    mixer.DestroyVoice(voice);
    mixer.Commit();
    // The audio thread hears the destroy and finishes the last fade within a bounded wait.
    for (int tries = 0; tries < 2000 && !watches.back().expired(); ++tries) {
        mixer.CollectGarbage();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Has to be cleared before the join, or the thread would go on rendering and the join would
    // not return. The collection after the join takes what the thread let go of in its last
    // blocks.
    running = false;
    audio.join();
    mixer.CollectGarbage();
    for (const auto& watch : watches) EXPECT_TRUE(watch.expired());
}

TEST_F(MixerTest, ScheduledBatchesWaitAsideAndApplyInSampleOrder) {
    const VoiceId later = Voice(Clip("left", Burst(4000, 0)), false);
    const auto right = Clip("right", Burst(4000, 1));
    const VoiceId now = Voice(right, false);
    const VoiceId between = Voice(right, false);
    mixer.Commit();
    mixer.Play(later);
    mixer.Commit(10000);
    Render(2048, 512);
    // Committed after the batch for 10000, heard at the next block start all the same.
    mixer.Play(now);
    mixer.Commit();
    mixer.Play(between);
    mixer.Commit(6001);
    Render(10000, 512);
    EXPECT_EQ(Onset(mix, 1), 2048);
    // Skips the burst that began at 2048, on the same channel: 200 frames later it is silent, so
    // the next onset is the voice scheduled for 6001, which lies inside a block of 512.
    EXPECT_EQ(Onset(mix, 1, 2048 + 200), 6001);
    EXPECT_EQ(Onset(mix, 0), 10000);
    // A batch committed without a sample is not counted as late, even though it was applied while
    // one for a later sample was waiting.
    EXPECT_EQ(mixer.lateBatches(), 0u);
}

TEST_F(MixerTest, LateScheduledBatchAppliesAtTheNextBlockStartAndIsCounted) {
    const VoiceId voice = Voice(Clip("left", Burst(4000, 0)), false);
    mixer.Commit();
    Render(1000, 500);
    mixer.Play(voice);
    mixer.Commit(700);
    Render(1000, 500);
    EXPECT_EQ(Onset(mix, 0), 1000);
    EXPECT_EQ(mixer.lateBatches(), 1u);
    // The batch asked for 700 and the next block started at 1000, so it came 300 samples late.
    EXPECT_EQ(mixer.worstLateness(), 300);
    // A batch for the very sample of the next block start is on time.
    mixer.Stop(voice);
    mixer.Commit(2000);
    Render(500, 500);
    EXPECT_EQ(mixer.lateBatches(), 1u);
}

TEST_F(MixerTest, LoopInPhaseAtABoundaryIsNotRewound) {
    // L = 4800; the long clip holds two loops and is sent to its second half on odd boundaries.
    constexpr int64_t kLoop = 4800;
    const auto one = Clip("one", Noise(kLoop, 21));
    const auto two = Clip("two", Noise(2 * kLoop, 22));
    struct Case {
        const char* name;
        std::shared_ptr<AudioClip> clip;
        int64_t (*position)(int64_t boundary);
        bool seamless;
    };
    // At boundary k the long clip already stands at (k % 2) * 4800, so the alternating positions
    // send the voice to where it is and must change nothing. Sending it to 0 at k = 1 is a real
    // jump from 4800, and the mix has to differ.
    const Case cases[] = {
        {"one loop, rewound to 0", one, [](int64_t) { return int64_t{0}; }, true},
        {"two loops, halves alternate", two, [](int64_t k) { return k % 2 ? kLoop : 0; }, true},
        {"two loops, always 0", two, [](int64_t) { return int64_t{0}; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AudioMixer reference;
        std::vector<float> expected;
        const VoiceId r = reference.CreateVoice();
        reference.SetClip(r, c.clip);
        reference.SetLoop(r, true);
        reference.Play(r);
        reference.Commit();
        RenderInto(reference, expected, 4 * kLoop + 100);

        AudioMixer staged;
        std::vector<float> out;
        const VoiceId v = staged.CreateVoice();
        staged.SetClip(v, c.clip);
        staged.SetLoop(v, true);
        staged.Play(v);
        staged.Commit();
        for (int64_t k = 1; k <= 4; ++k) {
            // Committed about one block ahead, as the stage does.
            RenderInto(staged, out, k * kLoop - 700 - staged.sampleClock());
            // What is staged from here to EndSchedule becomes one batch for the boundary's sample.
            // Volume and Play repeat what the voice already does and must not disturb the mix
            // either.
            staged.BeginSchedule(k * kLoop);
            staged.SetPosition(v, c.position(k));
            staged.SetVolume(v, 1.0f);
            staged.Play(v);
            staged.EndSchedule();
        }
        RenderInto(staged, out, 4 * kLoop + 100 - staged.sampleClock());
        // Both mixers have rendered 4 * 4800 + 100 frames in all, so the mixes are equally long
        // and can be compared whole, although their blocks were cut differently.
        EXPECT_EQ(out == expected, c.seamless);
        EXPECT_EQ(staged.lateBatches(), 0u);
    }
}

TEST_F(MixerTest, DestroyedVoiceDropsItsScheduledChanges) {
    const auto clip = Clip("left", Burst(4000, 0));
    const VoiceId voice = Voice(clip, false);
    mixer.Commit();
    mixer.Play(voice);
    mixer.Commit(3000);
    mixer.DestroyVoice(voice);
    mixer.Commit();
    Render(2000);
    mixer.CollectGarbage();
    // The slot is free again; its next owner must not hear the old owner's Play.
    EXPECT_EQ(mixer.CreateVoice(), voice);
    // The new owner gets an audible clip but no Play. Rendering goes on to sample 5000, past the
    // 3000 of the old batch, so a Play that had survived would be heard.
    mixer.SetClip(voice, clip);
    mixer.Commit();
    Render(3000);
    EXPECT_EQ(Onset(mix, 0), -1);
}

TEST_F(MixerTest, CaptureCopiesExactlyTheFramesAskedForFromItsSample) {
    const VoiceId voice = Voice(Clip("noise", Noise(3000, 8)), true);
    mixer.Play(voice);
    mixer.Commit();
    Render(500);
    // Armed at clock 500, ahead of its first sample; the arguments are the first sample and the
    // number of frames, so it covers 1000 up to 3499.
    ASSERT_TRUE(mixer.capture().Arm(1000, 2500));
    EXPECT_FALSE(mixer.capture().Arm(0, 10)) << "one capture at a time";
    // Finished once the last frame asked for has come out of the limiter.
    Render(2999 + mixer.latencyFrames());
    // The clock is at 3499 + latency, so 3499 frames of the timeline have come out and frame 3499,
    // the last one wanted, is still in the limiter. One more frame completes the capture.
    EXPECT_FALSE(mixer.capture().finished());
    Render(1);
    ASSERT_TRUE(mixer.capture().finished());
    EXPECT_EQ(mixer.capture().firstSample(), 1000);
    // Take also frees the capture, which is why finished() is false afterwards and Arm is accepted
    // again.
    const std::vector<float> captured = mixer.capture().Take();
    ASSERT_EQ(captured.size(), 2u * 2500);
    EXPECT_TRUE(std::equal(captured.begin(), captured.end(), mix.begin() + 2 * 1000));
    EXPECT_FALSE(mixer.capture().finished());
    EXPECT_TRUE(mixer.capture().Arm(0, 10)) << "free again";
}

TEST_F(MixerTest, ABatchScheduledAcrossAPauseLandsOnItsSampleOfTheTimeline) {
    const auto clip = Clip("noise", Noise(20000, 4));
    const VoiceId first = Voice(clip, true);
    const VoiceId second = Voice(clip, true);
    mixer.Play(first);
    mixer.Commit();
    Render(1000);
    // Restart both at timeline sample 1500, then pause long before it and resume.
    mixer.BeginSchedule(1500);
    mixer.SetPosition(first, 0);
    mixer.Play(second);
    mixer.EndSchedule();
    // Staged after EndSchedule, so the pause belongs to the batch committed next and takes effect
    // at once, not at sample 1500.
    mixer.SetMasterPause(true);
    mixer.Commit();
    Render(4000);
    EXPECT_FALSE(mixer.VoicePlaying(second)) << "its sample has not come yet";
    const int64_t pausedAt = mixer.sampleClock();
    mixer.SetMasterPause(false);
    mixer.Commit();
    // Goes ten frames past sample 1500 on the timeline, counted from where the clock stood during
    // the pause. Both voices are then ten frames into the clip.
    Render(1500 - pausedAt + 10);
    EXPECT_TRUE(mixer.VoicePlaying(second));
    EXPECT_EQ(mixer.VoicePosition(first), mixer.VoicePosition(second)) << "both restarted on the same sample";
}

namespace {

// The mix with its longest run of exact silence taken out (the pause, as a listener would cut it).
std::vector<float> WithoutLongestSilence(const std::vector<float>& mix, int64_t* cutAt) {
    const int64_t frames = static_cast<int64_t>(mix.size() / 2);
    int64_t bestFrom = 0, bestTo = 0;
    for (int64_t i = 0; i < frames;) {
        // Finds the run of frames from i to j, j excluded, in which both channels are exactly
        // zero. If frame i sounds, the run is empty and j stays at i.
        int64_t j = i;
        while (j < frames && mix[2 * j] == 0.0f && mix[2 * j + 1] == 0.0f) ++j;
        if (j - i > bestTo - bestFrom) bestFrom = i, bestTo = j;
        // Frame j is either past the end or known to sound, so the search can go on behind it. Of
        // the frames s s 0 0 0 s, with s sounding, the run from 2 to 5 is cut and three frames are
        // left. Without any silence the mix is returned whole and cutAt is 0.
        i = j + 1;
    }
    *cutAt = bestFrom;
    std::vector<float> out(mix.begin(), mix.begin() + 2 * bestFrom);
    out.insert(out.end(), mix.begin() + 2 * bestTo, mix.end());
    return out;
}

}  // namespace

// With the pause's silence cut out, the mix is the one that never paused, to the sample: the
// fade out and the fade in meet where the voices stood still.
TEST_F(MixerTest, ThePauseTakenOutLeavesTheMixThatNeverPaused) {
    const auto clip = Clip("noise", Noise(5000, 6));
    struct Case {
        int block;
        int64_t before, paused;
    };
    // The block lengths differ so that the pause and the resume fall at different places in the
    // mixer's work; with 700 frames before the pause, the first block of the last case is shorter
    // than 1024.
    for (const Case c : {Case{333, 2000, 3000}, Case{800, 4000, 12000}, Case{1024, 700, 5000}}) {
        SCOPED_TRACE(c.block);
        std::vector<float> straight, paused;
        for (std::vector<float>* out : {&straight, &paused}) {
            AudioMixer local;
            const VoiceId voice = local.CreateVoice();
            local.SetClip(voice, clip);
            local.SetLoop(voice, true);
            local.Play(voice);
            local.Commit();
            RenderInto(local, *out, c.before, c.block);
            if (out == &paused) {
                local.SetMasterPause(true);
                local.Commit();
                RenderInto(local, *out, c.paused, c.block);
                local.SetMasterPause(false);
                local.Commit();
            }
            RenderInto(local, *out, 8000, c.block);
        }
        int64_t cut = 0;
        const std::vector<float> heard = WithoutLongestSilence(paused, &cut);
        // The cut has to lie after the sample at which the pause was committed, since the fade-out
        // is heard first. This also rules out some other silence having been removed.
        ASSERT_GT(cut, c.before);
        int64_t differing = 0;
        // Stops at the shorter of the two: the timeline moves on by the fade-out during the pause,
        // so the paused mix comes out longer than the straight one once its silence is gone.
        for (int64_t i = 0; i < static_cast<int64_t>(heard.size() / 2) && 2 * i < static_cast<int64_t>(straight.size());
             ++i) {
            // The fade-out lies just before the cut and the fade-in just after it. Within them the
            // sound may be quieter than in the straight mix, but not louder and not zero; a zero
            // would mean a frame swallowed by the pause.
            if (i >= cut - fade && i < cut + fade) {
                ASSERT_LE(std::fabs(heard[2 * i]), std::fabs(straight[2 * i])) << "a fade, not other sound: " << i;
                ASSERT_NE(heard[2 * i], 0.0f) << "every frame of the timeline is heard: " << i;
                continue;
            }
            differing += heard[2 * i] != straight[2 * i] || heard[2 * i + 1] != straight[2 * i + 1];
        }
        EXPECT_EQ(differing, 0);
    }
}

// What stops while the pause has silenced everything is not heard again when it ends: no 5 ms of
// its fade-out under the resume's fade-in. A jump made meanwhile resumes from its new place only.
TEST_F(MixerTest, WhatChangesWhileThePauseIsSilentIsNotHeardAsItEnds) {
    const auto clip = Clip("noise", Noise(20000, 8));
    constexpr int64_t kJump = 9000;
    struct Case {
        const char* name;
        std::function<void(AudioMixer&, VoiceId)> change;
        bool jump;
    };
    const Case cases[] = {
        {"pause", [](AudioMixer& m, VoiceId v) { m.Pause(v); }, false},
        {"stop", [](AudioMixer& m, VoiceId v) { m.Stop(v); }, false},
        {"clip removed", [](AudioMixer& m, VoiceId v) { m.SetClip(v, nullptr); }, false},
        {"destroy", [](AudioMixer& m, VoiceId v) { m.DestroyVoice(v); }, false},
        {"jump", [](AudioMixer& m, VoiceId v) { m.SetPosition(v, kJump); }, true},
    };
    for (const Case& c : cases) {
        // The change is made either in a batch of its own while the pause lasts, or in the same
        // batch as the resume. In the second case the later SetMasterPause(false) repeats a state
        // already reached.
        for (const bool withResume : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withResume ? ", in the resume's batch" : ", during the pause"));
            AudioMixer local;
            std::vector<float> out;
            const VoiceId voice = local.CreateVoice();
            local.SetClip(voice, clip);
            local.SetLoop(voice, true);
            local.Play(voice);
            local.Commit();
            RenderInto(local, out, 1000);
            local.SetMasterPause(true);
            local.Commit();
            RenderInto(local, out, 2000);
            if (withResume) local.SetMasterPause(false);
            c.change(local, voice);
            local.Commit();
            RenderInto(local, out, 1000);
            local.SetMasterPause(false);
            local.Commit();
            RenderInto(local, out, 2000);
            // Searches from the end of the pause's own fade-out, so whatever is found was heard
            // after the pause had gone silent.
            const int64_t heard = Onset(out, 0, 1000 + fade);
            if (!c.jump) {
                EXPECT_EQ(heard, -1);
                continue;
            }
            ASSERT_GT(heard, 0);
            // From the jump on, through the resume's fade-in: the clip at its new place, nothing else.
            for (int64_t k = 0; k < 1000; ++k) {
                // The fade-in is a straight line that gives its first frame 1 / fade, not zero,
                // and reaches 1 at k = fade - 1. A remainder of the old place mixed under it would
                // break the comparison.
                const float gain = k < fade ? static_cast<float>(k + 1) / static_cast<float>(fade) : 1.0f;
                ASSERT_NEAR(out[2 * (heard + k)], gain * clip->data()[2 * (kJump + k)], 1e-6f) << k;
            }
        }
    }
}
