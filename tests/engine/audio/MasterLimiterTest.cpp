/*
 * Checks the limiter by running whole stereo signals through it and measuring what comes out.
 * Signals are built as interleaved float buffers with silence before and after, pushed block by
 * block through a fresh limiter, then compared with the input or measured for peaks between
 * samples. The output trails the input by latency() frames, so sample comparisons shift by that
 * lag first. The checks cover the length of the delay, the ceiling, the speed of gain changes,
 * exact passage of quiet signals and independence from block size.
 */
#include "engine/audio/MasterLimiter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

using eng::MasterLimiter;

namespace {

constexpr int kRate = 48000;

// Stereo: `frames` of silence, then the signal for `frames` (left, right), then silence again.
std::vector<float> AfterSilence(int frames, const std::function<std::pair<double, double>(int)>& signal) {
    // Three equal stretches with two floats per frame: 24000 frames give 144000 floats, with the
    // signal at frames 24000 to 47999. The silence at the end leaves room for the delayed tail of
    // the signal to come out.
    std::vector<float> out(2 * 3 * static_cast<size_t>(frames), 0.0f);
    for (int i = 0; i < frames; ++i) {
        const auto [l, r] = signal(i);
        out[2 * static_cast<size_t>(frames + i)] = static_cast<float>(l);
        out[2 * static_cast<size_t>(frames + i) + 1] = static_cast<float>(r);
    }
    return out;
}

// The buffer is taken by value and limited in place, so the caller's input stays unchanged for
// comparison. Each call starts a new limiter, so no gain or delayed audio carries over between
// runs.
std::vector<float> Limited(std::vector<float> in, int block, int rate = kRate) {
    MasterLimiter limiter(rate);
    for (size_t done = 0; done < in.size() / 2;) {
        // The last block is cut to what is left: 72000 frames in blocks of 256 end with one of 64.
        const int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(block), in.size() / 2 - done));
        limiter.Process(in.data() + 2 * done, n);
        done += static_cast<size_t>(n);
    }
    return in;
}

// The highest peak of either channel, between samples too, as a loudness meter reads it: four
// times oversampled through a 48-tap windowed sinc (the limiter's own detector is longer).
double TruePeak(const std::vector<float>& stereo) {
    constexpr int kHalf = 6;
    constexpr double kBeta = 5;
    const auto frames = static_cast<int>(stereo.size() / 2);
    auto bessel = [](double x) {
        double sum = 1, term = 1;
        // Power series of the Bessel function I0, which shapes a Kaiser window. Each term is the
        // one before times (x / 2k) squared, and for arguments up to kBeta the sum has settled
        // long before k reaches 40.
        for (int k = 1; k < 40; ++k) sum += (term *= (x / (2 * k)) * (x / (2 * k)));
        return sum;
    };
    double peak = 0;
    for (int c = 0; c < 2; ++c) {
        // The samples themselves serve as phase 0, so the filter has to fill in only phases 1 to
        // 3.
        for (int i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(static_cast<double>(stereo[2 * i + c])));
        for (int phase = 1; phase < 4; ++phase) {
            std::vector<double> taps;
            for (int t = -kHalf + 1; t <= kHalf; ++t) {
                // Distance in samples from the point being estimated to tap t. It is never zero,
                // as phase runs from 1 to 3, so the sinc needs no special case; its size is at
                // most 5.75, so edge stays inside the window.
                const double d = phase / 4.0 - t, edge = d / kHalf;
                taps.push_back(std::sin(M_PI * d) / (M_PI * d) *
                               bessel(kBeta * std::sqrt(std::max(0.0, 1 - edge * edge))) / bessel(kBeta));
            }
            // The taps reach from frame i - 5 to i + 6, so i stops short of both ends of the
            // buffer.
            for (int i = kHalf; i + kHalf < frames; ++i) {
                double v = 0;
                for (int t = 0; t < 2 * kHalf; ++t)
                    v += taps[static_cast<size_t>(t)] * stereo[2 * static_cast<size_t>(i - kHalf + 1 + t) + c];
                peak = std::max(peak, std::fabs(v));
            }
        }
    }
    return peak;
}

struct Signal {
    const char* name;
    std::function<std::pair<double, double>(int)> at;
};

double Sine(int i, double hz, double phase = 0) { return std::sin(2 * M_PI * hz * i / kRate + phase); }

}  // namespace

TEST(MasterLimiterTest, LooksAheadAtMostTwoMilliseconds) {
    for (const int rate : {44100, 48000, 96000}) {
        const MasterLimiter limiter(rate);
        EXPECT_GT(limiter.latency(), 0) << rate;
        // Two milliseconds in whole frames: 88 at 44100, 96 at 48000 and 192 at 96000.
        EXPECT_LE(limiter.latency(), rate / 500) << rate;
    }
}

TEST(MasterLimiterTest, SuddenOversStayUnderTheCeilingBetweenSamplesToo) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> noise(-2.0, 2.0);
    const Signal cases[] = {
        {"1 kHz at +6 dBFS",
         [](int i) {
             return std::pair{2 * Sine(i, 1000), 2 * Sine(i, 1000)};
         }},
        // A quarter of the rate, 45 degrees off: every sample at 0.71 of a peak that falls between them.
        {"12 kHz between samples",
         [](int i) {
             return std::pair{1.5 * Sine(i, 12000, M_PI / 4), 0.0};
         }},
        {"kick",
         [](int i) {
             return std::pair{1.6 * Sine(i, 55) * std::exp(-i / 9600.0), 1.6 * Sine(i, 55) * std::exp(-i / 9600.0)};
         }},
        {"noise",
         [&](int) {
             // Each call draws new numbers, so this signal cannot be produced twice. The loop
             // below builds the input once and uses that buffer both for measuring and for
             // limiting.
             return std::pair{noise(random), noise(random)};
         }},
        {"one sample",
         [](int i) {
             return std::pair{i == 0 ? 4.0 : 0.0, 0.0};
         }},
        {"square",
         [](int i) {
             return std::pair{Sine(i, 441) >= 0 ? 1.2 : -1.2, 0.3};
         }},
        {"loud, then louder",
         [](int i) {
             return std::pair{(i < 12000 ? 1.0 : 3.0) * Sine(i, 3000), 0.5 * Sine(i, 200)};
         }},
        {"20 kHz",
         [](int i) {
             return std::pair{1.3 * Sine(i, 20000), 1.3 * Sine(i, 20000, 1)};
         }},
    };
    for (const Signal& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> in = AfterSilence(24000, c.at);
        const std::vector<float> out = Limited(in, 256);
        // The input has to peak over full scale, or the ceiling check on the output would prove
        // nothing.
        EXPECT_GT(TruePeak(in), 1.0);
        EXPECT_LE(TruePeak(out), MasterLimiter::kCeiling);
    }
}

TEST(MasterLimiterTest, GainNeverClicks) {
    // A click far over the ceiling on the left over a tone, a steady level on the right that
    // shows the gain alone. The gain falls over a millisecond or more, ahead of the click, and
    // rises more slowly still, so nothing that sounds with the click jumps.
    const std::vector<float> in = AfterSilence(24000, [](int i) {
        // The tone crosses zero at frame 6000, so the left sample there is about 4.0 and the gain
        // has to fall to around a quarter.
        return std::pair{0.3 * Sine(i, 100) + (i == 6000 ? 4.0 : 0.0), 0.5};
    });
    const std::vector<float> out = Limited(in, 512);
    const auto lag = static_cast<size_t>(MasterLimiter(kRate).latency());
    double fastest = 0, lowest = 1;
    // Stays on frames where the right input is 0.5, so the division is never by zero. Output frame
    // i + lag belongs to input frame i, and 2 * i + 3 is the right sample of the frame after it.
    for (size_t i = 24000; i + 1 < 48000; ++i) {
        const double gain = out[2 * (i + lag) + 1] / in[2 * i + 1], next = out[2 * (i + 1 + lag) + 1] / in[2 * i + 3];
        fastest = std::max(fastest, std::fabs(next - gain));
        lowest = std::min(lowest, gain);
    }
    EXPECT_LT(lowest, 0.3) << "the click was limited";
    // At most 1/48 per frame, so a fall from 1 to 0 would take at least 48 frames, one millisecond
    // at this rate.
    EXPECT_LE(fastest, 1.0 / (0.001 * kRate));
    EXPECT_LE(TruePeak(out), MasterLimiter::kCeiling);
}

TEST(MasterLimiterTest, UnderTheKneePassesUntouchedOnlyDelayed) {
    std::mt19937 random(5);
    std::uniform_real_distribution<double> noise(-0.25, 0.25);
    const Signal cases[] = {
        {"silence",
         [](int) {
             return std::pair{0.0, 0.0};
         }},
        {"1 kHz just under the knee",
         [](int i) {
             return std::pair{0.84 * Sine(i, 1000), -0.84 * Sine(i, 1000)};
         }},
        {"noise",
         [&](int) {
             return std::pair{noise(random), noise(random)};
         }},
        // Clear of the knee even with the ripple of its step from silence.
        {"steady level",
         [](int) {
             return std::pair{0.7, -0.7};
         }},
    };
    for (const Signal& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> in = AfterSilence(9600, c.at);
        const std::vector<float> out = Limited(in, 300);
        // Counted in floats, two per frame, because the comparisons below walk the interleaved
        // buffer.
        const auto lag = 2 * static_cast<size_t>(MasterLimiter(kRate).latency());
        ASSERT_TRUE(std::all_of(out.begin(), out.begin() + static_cast<long>(lag), [](float v) { return v == 0.0f; }));
        // The last lag floats of the input are still inside the limiter when the run ends, so they
        // are left out.
        EXPECT_TRUE(std::equal(in.begin(), in.end() - static_cast<long>(lag), out.begin() + static_cast<long>(lag)));
    }

    // Once an over has passed and the gain is back, the mix is untouched again.
    const std::vector<float> in = AfterSilence(96000, [](int i) {
        return std::pair{(i < 2400 ? 3.0 : 0.5) * Sine(i, 500), 0.0};
    });
    const std::vector<float> out = Limited(in, 1024);
    const auto lag = 2 * static_cast<size_t>(MasterLimiter(kRate).latency());
    // The over ends 2400 frames into the signal, which leaves the gain 77600 frames, about 1.6
    // seconds, to return before the comparison starts.
    const size_t settled = 2 * (96000 + 80000);
    EXPECT_TRUE(std::equal(in.begin() + static_cast<long>(settled), in.end() - static_cast<long>(lag),
                           out.begin() + static_cast<long>(settled + lag)));
}

TEST(MasterLimiterTest, SameOutputWhateverTheBlocks) {
    std::mt19937 random(9);
    std::uniform_real_distribution<double> noise(-0.6, 0.6);
    const std::vector<float> in = AfterSilence(30000, [&](int i) {
        const double kick = 1.4 * Sine(i % 12000, 60) * std::exp(-(i % 12000) / 4000.0);
        return std::pair{kick + noise(random), kick + 0.5 * noise(random)};
    });
    const std::vector<float> whole = Limited(in, static_cast<int>(in.size() / 2));
    EXPECT_LE(TruePeak(whole), MasterLimiter::kCeiling);
    // The reference is one block of 90000 frames. Sizes such as 7 and 333 do not divide that
    // evenly, and the samples must still match exactly, so gain and delay have to carry on
    // unchanged across block edges.
    for (const int block : {1, 7, 64, 333, 4096}) EXPECT_EQ(Limited(in, block), whole) << block;
}
