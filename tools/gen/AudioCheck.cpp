#include "tools/gen/AudioCheck.h"

#include <fmt/format.h>
#include <sndfile.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <numeric>
#include <stdexcept>

#include "tools/gen/BandMix.h"
#include "tools/gen/DemoTables.h"
#include "tools/gen/GenOutput.h"
#include "tools/gen/JobPool.h"
#include "tools/gen/LoopSynth.h"
#include "tools/gen/Loudness.h"
#include "tools/gen/ModContent.h"
#include "tools/gen/Patterns.h"
#include "tools/gen/PowerDensity.h"

namespace gen {
namespace {

constexpr double kCheckRate = LoopSynth::kRate;

struct Loop {
    SoundRecipe sound;
    std::vector<float> stereo, mono;
};

std::vector<float> Decode(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (!in) throw std::runtime_error(file.string() + ": " + sf_strerror(nullptr));
    std::vector<float> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_readf_float(in, samples.data(), info.frames);
    sf_close(in);
    if (info.channels != 2 || info.samplerate != static_cast<int>(kCheckRate))
        throw std::runtime_error(file.string() + ": not 48 kHz stereo");
    return samples;
}

std::vector<float> Mono(const std::vector<float>& stereo) {
    std::vector<float> m(stereo.size() / 2);
    for (size_t i = 0; i < m.size(); ++i) m[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
    return m;
}

double Dc(const std::vector<float>& stereo) {
    double worst = 0;
    for (size_t c = 0; c < 2; ++c) {
        double sum = 0;
        for (size_t i = c; i < stereo.size(); i += 2) sum += stereo[i];
        worst = std::max(worst, std::fabs(sum / (stereo.size() / 2.0)));
    }
    return Loudness::Db(worst);
}

// Power of one frequency in a windowed segment.
double Power(const std::vector<double>& segment, double hz) {
    const std::complex<double> step = std::polar(1.0, -2 * M_PI * hz / kCheckRate);
    std::complex<double> phasor(1), sum(0);
    for (double v : segment) {
        sum += v * phasor;
        phasor *= step;
    }
    return std::norm(sum);
}

// Power-weighted mean frequency over a band of the spectrum, even in Hz about its centre.
double BandMean(const std::vector<double>& segment, double centre, double half) {
    double sum = 0, weighted = 0;
    for (int k = -12; k <= 12; ++k) {
        const double hz = centre + half * k / 12;
        const double power = Power(segment, hz);
        sum += power, weighted += power * hz;
    }
    return weighted / sum;
}

// The pitch of a note in cents from its equal-tempered frequency: the power-weighted mean
// frequency of its fundamental, which is the mean of the pitch over the note as it sounds. The
// strongest frequency is not: a detuned chorus beating through the window, or a vibrato, moves
// the peak away from the pitch heard, even past every voice in the chorus. The band is the
// window's main lobe and a chorus' width, re-centred on its own mean until it settles.
double NoteCents(const std::vector<float>& mono, long start, long frames, double hz) {
    std::vector<double> segment(static_cast<size_t>(frames));
    for (long i = 0; i < frames; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2 * M_PI * i / frames);
        segment[static_cast<size_t>(i)] =
            window * mono[static_cast<size_t>((start + i) % static_cast<long>(mono.size()))];
    }
    auto cents = [&](double c) { return hz * std::pow(2.0, c / 1200); };
    double peak = 0, peakValue = -1;
    for (double c = -50; c <= 50; c += 2)
        if (const double v = Power(segment, cents(c)); v > peakValue) peak = c, peakValue = v;
    const double half = std::min(2 * kCheckRate / frames + cents(12) - hz, cents(45) - hz);
    // Secant steps towards the frequency that is its own band's mean.
    double a = cents(peak), fa = BandMean(segment, a, half) - a;
    double b = a + fa, fb = BandMean(segment, b, half) - b;
    for (int i = 0; i < 6 && std::fabs(fb) > 1e-4 && fb != fa; ++i) {
        const double c = b - fb * (b - a) / (fb - fa);
        a = b, fa = fb, b = c;
        fb = BandMean(segment, b, half) - b;
    }
    return 1200 * std::log2(b / hz);
}

void Tuning(const Loop& loop, const Harmony& harmony, size_t loopFrames, LoopFigures& f) {
    const auto events = Patterns::Make(loop.sound, harmony, loop.sound.halves ? 2 : 1);
    const double framesPerBeat = static_cast<double>(loopFrames) / harmony.beatsPerLoop();
    std::vector<double> cents;
    for (const NoteEvent& e : events) {
        if (e.drum >= 0 || cents.size() >= 64) continue;
        const double hz = Harmony::MidiToHz(e.midi);
        // Held notes over up to a second, so a vibrato averages out; short ones only while they
        // sound, as past their end the next onset would count.
        const double seconds = std::clamp(e.length * framesPerBeat / kCheckRate - 0.02, std::max(0.12, 8 / hz), 1.0);
        const long start = std::lround(e.beat * framesPerBeat + 0.015 * kCheckRate);
        cents.push_back(NoteCents(loop.mono, start, std::lround(seconds * kCheckRate), hz));
    }
    if (cents.empty()) return;
    f.notes = static_cast<int>(cents.size());
    std::vector<double> sorted = cents;
    std::sort(sorted.begin(), sorted.end());
    f.medianCents = sorted[sorted.size() / 2];
    for (double c : cents) {
        f.worstCents = std::max(f.worstCents, std::fabs(c));
        if (std::fabs(c) > 15) f.offShare += 1.0 / cents.size();
    }
}

double Bin(size_t k, size_t size) { return static_cast<double>(k) * kCheckRate / static_cast<double>(size); }

void PowerFigures(const Loop& loop, const Harmony& harmony, LoopFigures& f) {
    constexpr size_t kSize = 16384;
    const auto power = PowerDensity::Power(loop.mono, kSize);
    const double total = std::accumulate(power.begin(), power.end(), 0.0);
    double low = 0;
    for (size_t k = 0; Bin(k, kSize) < 20; ++k) low += power[k];
    f.subsonic = total > 0 ? low / total : 0;
    if (!IsTonal(loop.sound.instrument)) return;
    // Energy nearer to a semitone outside the key than to one inside, of all from 20 Hz to 8 kHz;
    // only bins from 150 Hz, where they are narrow enough to tell semitones apart, count as off.
    const double rootHz = Harmony::MidiToHz(harmony.root());
    double all = 0, out = 0;
    for (size_t k = 1; k < power.size(); ++k) {
        const double hz = Bin(k, kSize);
        if (hz < 20 || hz > 8000) continue;
        all += power[k];
        const long semitone = std::lround(12 * std::log2(hz / rootHz));
        const int midi = harmony.root() + static_cast<int>(semitone);
        if (hz >= 150 && harmony.NearestScaleTone(midi) != midi) out += power[k];
    }
    f.outOfScale = all > 0 ? out / all : 0;
}

struct Biquad {
    double b0, b1, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    static Biquad HighPass(double hz) {
        const double w = 2 * M_PI * hz / kCheckRate, alpha = std::sin(w) / (2 * M_SQRT1_2), cw = std::cos(w),
                     a0 = 1 + alpha;
        return {(1 + cw) / 2 / a0, -(1 + cw) / a0, (1 + cw) / 2 / a0, -2 * cw / a0, (1 - alpha) / a0};
    }
    float Step(float x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return static_cast<float>(y);
    }
};

// Loudness lost through a fourth-order 300 Hz high-pass: what a phone speaker leaves of a kick.
double HighPassLoss(const std::vector<float>& stereo, double lufs) {
    std::vector<float> high = stereo;
    for (size_t c = 0; c < 2; ++c) {
        Biquad a = Biquad::HighPass(300), b = Biquad::HighPass(300);
        for (size_t i = c; i < high.size(); i += 2) high[i] = b.Step(a.Step(high[i]));
    }
    return lufs - Loudness::Integrated(high, static_cast<int>(kCheckRate));
}

double Centroid(const std::vector<float>& mono, size_t from, size_t to) {
    const std::vector<float> part(mono.begin() + static_cast<long>(from), mono.begin() + static_cast<long>(to));
    const auto power = PowerDensity::Power(part, 4096);
    double sum = 0, weighted = 0;
    for (size_t k = 0; k < power.size(); ++k) sum += power[k], weighted += power[k] * Bin(k, 4096);
    return sum > 0 ? weighted / sum : 0;
}

// The sweep's last quarter against its first.
double Rise(const Loop& loop, const Harmony& harmony, size_t loopFrames) {
    const auto events = Patterns::Make(loop.sound, harmony, 1);
    if (events.empty()) return 0;
    const double framesPerBeat = static_cast<double>(loopFrames) / harmony.beatsPerLoop();
    const auto start = static_cast<size_t>(events[0].beat * framesPerBeat);
    const auto quarter = static_cast<size_t>(events[0].length * framesPerBeat / 4);
    const double first = Centroid(loop.mono, start, start + quarter);
    return first > 0 ? Centroid(loop.mono, start + 3 * quarter, start + 4 * quarter) / first : 0;
}

double Correlation(const std::vector<double>& a, const std::vector<double>& b) {
    const size_t n = std::min(a.size(), b.size());
    double ma = 0, mb = 0;
    for (size_t i = 0; i < n; ++i) ma += a[i], mb += b[i];
    ma /= n, mb /= n;
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i)
        ab += (a[i] - ma) * (b[i] - mb), aa += (a[i] - ma) * (a[i] - ma), bb += (b[i] - mb) * (b[i] - mb);
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0;
}

// Both waveforms repeat over the longer one, as they do on stage.
double WaveformCorrelation(const std::vector<float>& a, const std::vector<float>& b) {
    const size_t n = std::max(a.size(), b.size());
    std::vector<double> x(n), y(n);
    for (size_t i = 0; i < n; ++i) x[i] = a[i % a.size()], y[i] = b[i % b.size()];
    return std::fabs(Correlation(x, y));
}

// Third-octave band levels from 50 Hz to 16 kHz, in dB.
std::vector<double> BandPowers(const std::vector<float>& mono) {
    constexpr size_t kSize = 8192;
    const auto power = PowerDensity::Power(mono, kSize);
    std::vector<double> bands;
    for (double centre = 50; centre <= 16000; centre *= std::pow(2.0, 1.0 / 3)) {
        double e = 1e-20;
        for (size_t k = 1; k < power.size(); ++k) {
            const double hz = Bin(k, kSize);
            if (hz >= centre * std::pow(2.0, -1.0 / 6) && hz < centre * std::pow(2.0, 1.0 / 6)) e += power[k];
        }
        bands.push_back(10 * std::log10(e));
    }
    // Bands 60 dB under the strongest count as empty: their exact depth says nothing of the sound.
    const double top = *std::max_element(bands.begin(), bands.end());
    for (double& b : bands) b = std::max(b, top - 60);
    return bands;
}

std::vector<const std::vector<float>*> Clips(const std::vector<const Loop*>& loops) {
    std::vector<const std::vector<float>*> clips;
    for (const Loop* l : loops) clips.push_back(&l->stereo);
    return clips;
}

struct Mod {
    ModFigures figures;
    std::vector<Loop> loops;
};

// Every set of 8 loops a player can have on stage, mixed and limited; a mod with fewer has one.
// The sets are few (495 for 12 loops) and independent, so they run on all cores.
void EightLoopSets(Mod& m, const std::function<void(const std::string&)>& fail) {
    ModFigures& mf = m.figures;
    const size_t n = m.loops.size(), size = std::min<size_t>(8, n);
    std::vector<std::vector<const Loop*>> sets;
    for (unsigned mask = 0; mask < 1u << n; ++mask) {
        if (static_cast<size_t>(std::popcount(mask)) != size) continue;
        std::vector<const Loop*> set;
        for (size_t i = 0; i < n; ++i)
            if (mask & 1u << i) set.push_back(&m.loops[i]);
        sets.push_back(std::move(set));
    }
    std::vector<double> lufs(sets.size()), peak(sets.size());
    JobPool pool;
    for (size_t k = 0; k < sets.size(); ++k)
        pool.Add([&, k] {
            const auto mix = BandMix::Limited(Clips(sets[k]));
            lufs[k] = Loudness::Integrated(mix, static_cast<int>(kCheckRate));
            peak[k] = Loudness::TruePeak(mix, static_cast<int>(kCheckRate));
        });
    pool.Run();
    auto names = [&](size_t k) {
        std::string s;
        for (const Loop* l : sets[k]) s += (s.empty() ? "" : " ") + l->sound.name;
        return s;
    };
    const auto [low, high] = std::minmax_element(lufs.begin(), lufs.end());
    mf.eightSets = static_cast<int>(sets.size());
    mf.eightLowLufs = *low, mf.eightHighLufs = *high;
    mf.eightLow = names(static_cast<size_t>(low - lufs.begin())),
    mf.eightHigh = names(static_cast<size_t>(high - lufs.begin()));
    mf.eightPeak = *std::max_element(peak.begin(), peak.end());
    if (mf.eightLowLufs < AudioCheck::kEightLow)
        fail(fmt::format("8 of its loops play at {0:.1f} LUFS: {1}", mf.eightLowLufs, mf.eightLow));
    if (mf.eightHighLufs > AudioCheck::kEightHigh)
        fail(fmt::format("8 of its loops play at {0:.1f} LUFS: {1}", mf.eightHighLufs, mf.eightHigh));
}

Mod MeasureMod(const ModContent& content, const std::filesystem::path& aa, std::vector<std::string>& failures) {
    Mod m;
    ModFigures& mf = m.figures;
    mf.modID = content.mod().modID;
    const auto& music = content.recipe().music;
    const Harmony harmony(music.root, music.scale, music.progression, music.beats);
    const size_t loopFrames = LoopSynth::LoopFrames(content.mod().loopTime);
    auto fail = [&](const std::string& what) { failures.push_back(fmt::format("mod {0}: {1}", mf.modID, what)); };
    for (const SoundRecipe& s : content.sounds()) {
        Loop loop{s, Decode(aa / ("Mod" + std::to_string(mf.modID)) / "Audio" / (s.name + ".ogg")), {}};
        loop.mono = Mono(loop.stereo);
        LoopFigures f;
        f.name = s.name;
        f.instrument = Name(s.instrument);
        f.lufs = Loudness::Integrated(loop.stereo, static_cast<int>(kCheckRate));
        f.truePeak = Loudness::TruePeak(loop.stereo, static_cast<int>(kCheckRate));
        f.dc = Dc(loop.stereo);
        if (IsTonal(s.instrument)) Tuning(loop, harmony, loopFrames, f);
        PowerFigures(loop, harmony, f);
        if (s.instrument == Instrument::Kick || s.instrument == Instrument::Drums)
            f.highPassLoss = HighPassLoss(loop.stereo, f.lufs);
        if (s.instrument == Instrument::Riser) f.rise = Rise(loop, harmony, loopFrames);

        if (f.notes > 0 && std::fabs(f.medianCents) > AudioCheck::kMaxCents)
            fail(fmt::format("{0} is {1:+.1f} cents off", f.name, f.medianCents));
        if (f.worstCents > AudioCheck::kMaxWorstCents)
            fail(fmt::format("{0} has a note {1:.1f} cents off", f.name, f.worstCents));
        if (f.outOfScale > AudioCheck::kMaxOutOfScale)
            fail(fmt::format("{0} has {1:.1f} % of its energy off the key", f.name, 100 * f.outOfScale));
        if (f.subsonic > AudioCheck::kMaxSubsonic)
            fail(fmt::format("{0} has {1:.1f} % of its energy under 20 Hz", f.name, 100 * f.subsonic));
        if (f.truePeak > AudioCheck::kMaxPeak) fail(fmt::format("{0} peaks at {1:.1f} dBTP", f.name, f.truePeak));
        if (f.dc > AudioCheck::kMaxDc) fail(fmt::format("{0} has a DC offset of {1:.1f} dBFS", f.name, f.dc));
        if (f.highPassLoss > AudioCheck::kMaxHighPassLoss)
            fail(fmt::format("{0} loses {1:.1f} LU through a 300 Hz high-pass", f.name, f.highPassLoss));
        if (f.rise >= 0 && f.rise < AudioCheck::kMinRise)
            fail(fmt::format("{0} does not rise ({1:.2f})", f.name, f.rise));
        mf.loops.push_back(f);
        m.loops.push_back(std::move(loop));
    }
    if (m.loops.empty()) return m;
    const auto [quiet, loud] = std::minmax_element(mf.loops.begin(), mf.loops.end(),
                                                   [](const auto& a, const auto& b) { return a.lufs < b.lufs; });
    mf.spread = loud->lufs - quiet->lufs;
    if (mf.spread > AudioCheck::kMaxSpread)
        fail(fmt::format("{0} is {1:.1f} LU under {2}", quiet->name, mf.spread, loud->name));

    std::vector<const Loop*> all;
    for (const Loop& l : m.loops) all.push_back(&l);
    const auto band = BandMix::Limited(Clips(all));
    mf.bandLufs = Loudness::Integrated(band, static_cast<int>(kCheckRate));
    mf.bandPeak = Loudness::TruePeak(band, static_cast<int>(kCheckRate));
    if (mf.bandLufs < AudioCheck::kBandLow || mf.bandLufs > AudioCheck::kBandHigh)
        fail(fmt::format("the band plays at {0:.1f} LUFS", mf.bandLufs));
    EightLoopSets(m, fail);
    if (std::max(mf.bandPeak, mf.eightPeak) > AudioCheck::kMaxPeak)
        fail(fmt::format("the limited band peaks at {0:.1f} dBTP", std::max(mf.bandPeak, mf.eightPeak)));

    for (size_t i = 0; i < m.loops.size(); ++i)
        for (size_t j = i + 1; j < m.loops.size(); ++j) {
            const double r = WaveformCorrelation(m.loops[i].mono, m.loops[j].mono);
            if (r > mf.containment)
                mf.containment = r, mf.containmentPair = mf.loops[i].name + " / " + mf.loops[j].name;
        }
    if (mf.containment > AudioCheck::kMaxContainment)
        fail(fmt::format("{0} share a waveform (r = {1:.2f})", mf.containmentPair, mf.containment));
    return m;
}

}  // namespace

AudioReport AudioCheck::Run(const std::filesystem::path& src, const std::filesystem::path& out) {
    AudioReport report;
    const DemoTables tables = DemoTables::Load(src / "tables");
    std::vector<Mod> mods;
    for (const ModEntry& entry : tables.mods()) {
        const ModContent content(
            entry, ModRecipe::Load(src / "mods" / ("mod" + std::to_string(entry.modID) + ".json"), entry));
        const GenOutput where(out);
        mods.push_back(MeasureMod(content, content.recipe().remote ? where.remote : where.packaged, report.failures));
        report.mods.push_back(mods.back().figures);
    }
    std::map<const Loop*, std::vector<double>> spectra;
    for (const Mod& m : mods)
        for (const Loop& l : m.loops) spectra[&l] = BandPowers(l.mono);
    for (size_t a = 0; a < mods.size(); ++a)
        for (size_t b = a + 1; b < mods.size(); ++b)
            for (const Loop& x : mods[a].loops)
                for (const Loop& y : mods[b].loops) {
                    if (x.sound.instrument != y.sound.instrument) continue;
                    CrossFigures c{Name(x.sound.instrument), x.sound.name, y.sound.name,
                                   Correlation(spectra[&x], spectra[&y]), 0};
                    if (x.mono.size() == y.mono.size()) c.waveform = WaveformCorrelation(x.mono, y.mono);
                    if (IsKit(x.sound.instrument) && c.powerShape >= kMaxKitCorrelation)
                        report.failures.push_back(
                            fmt::format("{0} and {1} sound alike (spectra r = {2:.3f})", c.a, c.b, c.powerShape));
                    if (c.waveform > kMaxContainment)
                        report.failures.push_back(
                            fmt::format("{0} and {1} share a waveform (r = {2:.2f})", c.a, c.b, c.waveform));
                    report.cross.push_back(c);
                }
    return report;
}

void AudioCheck::Print(const AudioReport& r, std::ostream& out) {
    for (const ModFigures& m : r.mods) {
        out << fmt::format(
            "mod {0}: band {1:.1f} LUFS, peak {2:.1f} dBTP after the limiter; any 8 ({3} sets) {4:.1f} to {5:.1f} LUFS "
            "(peak {6:.1f} dBTP); loops {7:.1f} LU apart; most alike {8} (r = {9:.2f})\n",
            m.modID, m.bandLufs, m.bandPeak, m.eightSets, m.eightLowLufs, m.eightHighLufs, m.eightPeak, m.spread,
            m.containmentPair, m.containment);
        out << fmt::format("  quietest 8: {0}\n  loudest 8:  {1}\n", m.eightLow, m.eightHigh);
        for (const LoopFigures& f : m.loops) {
            std::string line =
                fmt::format("  {0:<15} {1:<7} {2:6.1f} LUFS {3:6.1f} dBTP  DC {4:6.1f} dBFS  <20 Hz {5:4.1f} %", f.name,
                            f.instrument, f.lufs, f.truePeak, f.dc, 100 * f.subsonic);
            if (f.notes > 0)
                line += fmt::format("  tuning {0:+.1f} c (worst {1:.1f} c, {2:.0f} % > 15 c, {3} notes)", f.medianCents,
                                    f.worstCents, 100 * f.offShare, f.notes);
            if (f.outOfScale >= 0) line += fmt::format("  off key {0:.1f} %", 100 * f.outOfScale);
            if (f.highPassLoss >= 0) line += fmt::format("  300 Hz high-pass -{0:.1f} LU", f.highPassLoss);
            if (f.rise >= 0) line += fmt::format("  rises x{0:.2f}", f.rise);
            out << line << "\n";
        }
    }
    out << "across mods (spectra r, waveform r):\n";
    for (const CrossFigures& c : r.cross)
        out << fmt::format("  {0:<7} {1} / {2}: {3:.3f}{4}\n", c.role, c.a, c.b, c.powerShape,
                           c.waveform > 0 ? fmt::format(", {0:.2f}", c.waveform) : "");
    for (const std::string& f : r.failures) out << "FAIL " << f << "\n";
    out << (r.failures.empty() ? "check-audio: every figure within its limit\n"
                               : fmt::format("check-audio: {0} figures out of their limits\n", r.failures.size()));
}

}  // namespace gen
