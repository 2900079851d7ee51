/*
 * Decodes the generated loops and holds their loudness, tuning, spectrum and likeness to fixed
 * limits. Run takes the mods one at a time through MeasureMod, which measures each loop alone,
 * then the full band, then the sets of 8, then pairs within the mod. Only when all mods are held
 * in memory does Run compare loops across them. A missed limit becomes a line in the report's
 * failures and measuring goes on, while a file that cannot be opened or has the wrong format
 * throws. Print turns the finished report into text and judges nothing itself.
 */
#include "tools/gen/AudioCheck.h"

#include <fmt/format.h>
#include <sndfile.h>
#include <algorithm>
#include <bit>
#include <cmath>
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
#include "tools/gen/SignalMeasures.h"

namespace gen {
namespace {

constexpr double kCheckRate = LoopSynth::kRate;

// The stereo samples stay interleaved as decoded and serve loudness, peak, DC and mixing; pitch,
// spectra and correlation use the mono mix.
struct Loop {
    SoundRecipe sound;
    std::vector<float> stereo, mono;
};

std::vector<float> Decode(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (!in) throw std::runtime_error(file.string() + ": " + sf_strerror(nullptr));
    // Sized by the file's own channel count, so the read fits whatever the layout is and the
    // format check can wait until the file is closed.
    std::vector<float> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
    sf_readf_float(in, samples.data(), info.frames);
    sf_close(in);
    if (info.channels != 2 || info.samplerate != static_cast<int>(kCheckRate))
        throw std::runtime_error(file.string() + ": not 48 kHz stereo");
    return samples;
}

// Rebuilds the notes from the recipe, then measures the sound at each note's place against the
// pitch it should have. The audio itself is never searched for onsets, so pattern and loop must
// come from the same recipe.
void Tuning(const Loop& loop, const Harmony& harmony, size_t loopFrames, LoopFigures& f) {
    const auto events = Patterns::Make(loop.sound, harmony, loop.sound.halves ? 2 : 1);
    // For example, a loop of 384000 frames with 16 beats has 24000 frames per beat, half a second
    // at 48 kHz.
    const double framesPerBeat = static_cast<double>(loopFrames) / harmony.beatsPerLoop();
    std::vector<double> cents;
    for (const NoteEvent& e : events) {
        // Drum hits have no pitch to compare, and 64 notes are enough to stop at in a busy loop.
        if (e.drum >= 0 || cents.size() >= 64) continue;
        const double hz = Harmony::MidiToHz(e.midi);
        // Held notes over up to a second, so a vibrato averages out; short ones only while they
        // sound, as past their end the next onset would count.
        const double seconds = std::clamp(e.length * framesPerBeat / kCheckRate - 0.02, std::max(0.12, 8 / hz), 1.0);
        // The window opens 15 ms (720 frames) after the onset, past the attack. A note of 0.25 s
        // is measured for 0.23 s, so its window ends at 0.245 s, just inside the note.
        const long start = std::lround(e.beat * framesPerBeat + 0.015 * kCheckRate);
        cents.push_back(SignalMeasures::NoteCents(loop.mono, start, std::lround(seconds * kCheckRate), hz));
    }
    // Leaves notes at 0, which makes the caller skip the median check and Print leave out the
    // tuning.
    if (cents.empty()) return;
    f.notes = static_cast<int>(cents.size());
    std::vector<double> sorted = cents;
    std::sort(sorted.begin(), sorted.end());
    // The sign is kept, so a loop that is flat as a whole shows a negative median. With an even
    // count this is the upper of the two middle values: the third of four.
    f.medianCents = sorted[sorted.size() / 2];
    for (double c : cents) {
        f.worstCents = std::max(f.worstCents, std::fabs(c));
        // Each note adds its share of the whole: 3 of 12 notes off add up to 0.25.
        if (std::fabs(c) > 15) f.offShare += 1.0 / cents.size();
    }
}

// Sets the share of energy under 20 Hz for any loop, and the share off the key for tonal ones.
// Both are ratios of the loop's own energy, so its loudness does not matter.
void PowerFigures(const Loop& loop, const Harmony& harmony, LoopFigures& f) {
    constexpr size_t kSize = 16384;
    const auto power = PowerDensity::Power(loop.mono, kSize);
    const double total = std::accumulate(power.begin(), power.end(), 0.0);
    double low = 0;
    for (size_t k = 0; SignalMeasures::Bin(k, kSize) < 20; ++k) low += power[k];
    // A silent loop has no energy to share out and counts as 0 instead of dividing by zero.
    f.subsonic = total > 0 ? low / total : 0;
    // outOfScale stays at -1 here, which passes the limit and keeps the figure out of the
    // printout.
    if (!IsTonal(loop.sound.instrument)) return;
    // Energy nearer to a semitone outside the key than to one inside, of all from 20 Hz to 8 kHz;
    // only bins from 150 Hz, where they are narrow enough to tell semitones apart, count as off.
    const double rootHz = Harmony::MidiToHz(harmony.root());
    double all = 0, out = 0;
    for (size_t k = 1; k < power.size(); ++k) {
        const double hz = SignalMeasures::Bin(k, kSize);
        if (hz < 20 || hz > 8000) continue;
        all += power[k];
        // Rounds to the nearest semitone from the root: with a root at 220 Hz, a bin at 330 Hz is
        // 7.02 semitones up and counts as 7, and one at 110 Hz gives -12.
        const long semitone = std::lround(12 * std::log2(hz / rootHz));
        const int midi = harmony.root() + static_cast<int>(semitone);
        // A tone that is its own nearest scale tone lies in the key. Bins from 20 to 150 Hz still
        // count in the total, so strong bass lowers the share.
        if (hz >= 150 && harmony.NearestScaleTone(midi) != midi) out += power[k];
    }
    f.outOfScale = all > 0 ? out / all : 0;
}

// The sweep's last quarter against its first.
double Rise(const Loop& loop, const Harmony& harmony, size_t loopFrames) {
    const auto events = Patterns::Make(loop.sound, harmony, 1);
    // A riser without notes gives 0, not -1, so the caller's check reports it as not rising.
    if (events.empty()) return 0;
    const double framesPerBeat = static_cast<double>(loopFrames) / harmony.beatsPerLoop();
    const auto start = static_cast<size_t>(events[0].beat * framesPerBeat);
    // A sweep of 16 beats at 24000 frames per beat has quarters of 96000 frames: frames 288000 to
    // 384000 are compared with 0 to 96000, counted from its start.
    const auto quarter = static_cast<size_t>(events[0].length * framesPerBeat / 4);
    const double first = SignalMeasures::Centroid(loop.mono, start, start + quarter);
    return first > 0 ? SignalMeasures::Centroid(loop.mono, start + 3 * quarter, start + 4 * quarter) / first : 0;
}

// Gives BandMix pointers to the stereo samples without copying them, so the loops must outlive the
// result and stay where they are.
std::vector<const std::vector<float>*> Clips(const std::vector<const Loop*>& loops) {
    std::vector<const std::vector<float>*> clips;
    for (const Loop* l : loops) clips.push_back(&l->stereo);
    return clips;
}

// The loops here and those in figures are added together in the same order, so one index means the
// same loop in both. The pair search in MeasureMod relies on this to find the names.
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
    // Each bit of the mask stands for one loop, and only masks with exactly size bits set are
    // kept: 9 loops give 512 masks and 9 sets. The work doubles with each loop added, and the
    // shift needs n below 32.
    for (unsigned mask = 0; mask < 1u << n; ++mask) {
        if (static_cast<size_t>(std::popcount(mask)) != size) continue;
        std::vector<const Loop*> set;
        for (size_t i = 0; i < n; ++i)
            if (mask & 1u << i) set.push_back(&m.loops[i]);
        sets.push_back(std::move(set));
    }
    // Sized before any job is added: each job writes only its own slot k, so no lock is needed as
    // long as neither vector is resized.
    std::vector<double> lufs(sets.size()), peak(sets.size());
    JobPool pool;
    for (size_t k = 0; k < sets.size(); ++k)
        pool.Add([&, k] {
            const auto mix = BandMix::Limited(Clips(sets[k]));
            lufs[k] = Loudness::Integrated(mix, static_cast<int>(kCheckRate));
            peak[k] = Loudness::TruePeak(mix, static_cast<int>(kCheckRate));
        });
    // The results are read only after this call, as the slots are filled by the jobs.
    pool.Run();
    auto names = [&](size_t k) {
        std::string s;
        for (const Loop* l : sets[k]) s += (s.empty() ? "" : " ") + l->sound.name;
        return s;
    };
    // MeasureMod returns early for a mod without loops, so there is at least one set and both
    // iterators can be read. Their positions in lufs are also the indices of their sets.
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

// Fills the figures of one mod and adds a message for each limit missed. A loop that fails is
// still kept, so it also takes part in the band, the sets and the comparisons across mods.
Mod MeasureMod(const ModContent& content, const std::filesystem::path& aa, std::vector<std::string>& failures) {
    Mod m;
    ModFigures& mf = m.figures;
    mf.modID = content.mod().modID;
    const auto& music = content.recipe().music;
    const Harmony harmony(music.root, music.scale, music.progression, music.beats);
    // The length comes from the mod's loop time, not from the decoded file, and serves to turn
    // beats into frames.
    const size_t loopFrames = LoopSynth::LoopFrames(content.mod().loopTime);
    auto fail = [&](const std::string& what) { failures.push_back(fmt::format("mod {0}: {1}", mf.modID, what)); };
    for (const SoundRecipe& s : content.sounds()) {
        Loop loop{s, Decode(aa / ("Mod" + std::to_string(mf.modID)) / "Audio" / (s.name + ".ogg")), {}};
        loop.mono = SignalMeasures::Mono(loop.stereo);
        LoopFigures f;
        f.name = s.name;
        f.instrument = Name(s.instrument);
        f.lufs = Loudness::Integrated(loop.stereo, static_cast<int>(kCheckRate));
        f.truePeak = Loudness::TruePeak(loop.stereo, static_cast<int>(kCheckRate));
        f.dc = SignalMeasures::Dc(loop.stereo);
        if (IsTonal(s.instrument)) Tuning(loop, harmony, loopFrames, f);
        PowerFigures(loop, harmony, f);
        // Other instruments keep -1, which can never exceed the limit and is not printed.
        if (s.instrument == Instrument::Kick || s.instrument == Instrument::Drums)
            f.highPassLoss = SignalMeasures::HighPassLoss(loop.stereo, f.lufs);
        if (s.instrument == Instrument::Riser) f.rise = Rise(loop, harmony, loopFrames);

        // The median is signed and needs its absolute value; worstCents is already a magnitude.
        if (f.notes > 0 && std::fabs(f.medianCents) > AudioCheck::kMaxCents)
            fail(fmt::format("{0} is {1:+.1f} cents off", f.name, f.medianCents));
        if (f.worstCents > AudioCheck::kMaxWorstCents)
            fail(fmt::format("{0} has a note {1:.1f} cents off", f.name, f.worstCents));
        if (f.outOfScale > AudioCheck::kMaxOutOfScale)
            fail(fmt::format("{0} has {1:.1f} % of its energy off the key", f.name, 100 * f.outOfScale));
        if (f.subsonic > AudioCheck::kMaxSubsonic)
            fail(fmt::format("{0} has {1:.1f} % of its energy under 20 Hz", f.name, 100 * f.subsonic));
        // Decibel figures run up towards 0, so a peak of -0.5 dBTP breaks a limit of -1 while -3
        // passes. The DC check below works the same way.
        if (f.truePeak > AudioCheck::kMaxPeak) fail(fmt::format("{0} peaks at {1:.1f} dBTP", f.name, f.truePeak));
        if (f.dc > AudioCheck::kMaxDc) fail(fmt::format("{0} has a DC offset of {1:.1f} dBFS", f.name, f.dc));
        if (f.highPassLoss > AudioCheck::kMaxHighPassLoss)
            fail(fmt::format("{0} loses {1:.1f} LU through a 300 Hz high-pass", f.name, f.highPassLoss));
        // -1 means the loop is no riser and is passed over; 0 means no rise could be measured, and
        // fails.
        if (f.rise >= 0 && f.rise < AudioCheck::kMinRise)
            fail(fmt::format("{0} does not rise ({1:.2f})", f.name, f.rise));
        mf.loops.push_back(f);
        m.loops.push_back(std::move(loop));
    }
    // Without loops there is no quietest or loudest to read and nothing to mix, so the mod keeps
    // its default figures.
    if (m.loops.empty()) return m;
    const auto [quiet, loud] = std::minmax_element(mf.loops.begin(), mf.loops.end(),
                                                   [](const auto& a, const auto& b) { return a.lufs < b.lufs; });
    // Loops at -30 and -14 LUFS are 16 LU apart, over the limit of 15.
    mf.spread = loud->lufs - quiet->lufs;
    if (mf.spread > AudioCheck::kMaxSpread)
        fail(fmt::format("{0} is {1:.1f} LU under {2}", quiet->name, mf.spread, loud->name));

    // Pointers are taken only now that m.loops is complete, as adding a loop could move the
    // others.
    std::vector<const Loop*> all;
    for (const Loop& l : m.loops) all.push_back(&l);
    const auto band = BandMix::Limited(Clips(all));
    mf.bandLufs = Loudness::Integrated(band, static_cast<int>(kCheckRate));
    mf.bandPeak = Loudness::TruePeak(band, static_cast<int>(kCheckRate));
    // The band has a floor as well as a ceiling, and BandMix::kTarget must stay between them.
    if (mf.bandLufs < AudioCheck::kBandLow || mf.bandLufs > AudioCheck::kBandHigh)
        fail(fmt::format("the band plays at {0:.1f} LUFS", mf.bandLufs));
    EightLoopSets(m, fail);
    // Takes the worse of the full band and the sets of 8, so one message covers both.
    if (std::max(mf.bandPeak, mf.eightPeak) > AudioCheck::kMaxPeak)
        fail(fmt::format("the limited band peaks at {0:.1f} dBTP", std::max(mf.bandPeak, mf.eightPeak)));

    // Visits each pair once, 66 pairs for 12 loops, and keeps only the most alike, so at most one
    // message comes out per mod.
    for (size_t i = 0; i < m.loops.size(); ++i)
        for (size_t j = i + 1; j < m.loops.size(); ++j) {
            const double r = SignalMeasures::WaveformCorrelation(m.loops[i].mono, m.loops[j].mono);
            if (r > mf.containment)
                mf.containment = r, mf.containmentPair = mf.loops[i].name + " / " + mf.loops[j].name;
        }
    if (mf.containment > AudioCheck::kMaxContainment)
        fail(fmt::format("{0} share a waveform (r = {1:.2f})", mf.containmentPair, mf.containment));
    return m;
}

}  // namespace

// Mods are measured in table order, and the report keeps that order. The loops of every mod stay
// in memory until the end, because the comparison across mods needs their samples.
AudioReport AudioCheck::Run(const std::filesystem::path& src, const std::filesystem::path& out) {
    AudioReport report;
    const DemoTables tables = DemoTables::Load(src / "tables");
    std::vector<Mod> mods;
    for (const ModEntry& entry : tables.mods()) {
        const ModContent content(
            entry, ModRecipe::Load(src / "mods" / ("mod" + std::to_string(entry.modID) + ".json"), entry));
        // Used only for its folder paths: a remote mod's loops are read from another tree than
        // those of a packaged one.
        const GenOutput where(out);
        mods.push_back(MeasureMod(content, content.recipe().remote ? where.remote : where.packaged, report.failures));
        report.mods.push_back(mods.back().figures);
    }
    // Keyed by each loop's address, so it is filled only once mods is complete; nothing may be
    // added to mods after this. Computing the spectra once saves repeating them for every pair.
    std::map<const Loop*, std::vector<double>> spectra;
    for (const Mod& m : mods)
        for (const Loop& l : m.loops) spectra[&l] = SignalMeasures::BandPowers(l.mono);
    // Starting b after a compares each two mods once and never a mod with itself, whose loops
    // MeasureMod has already compared.
    for (size_t a = 0; a < mods.size(); ++a)
        for (size_t b = a + 1; b < mods.size(); ++b)
            for (const Loop& x : mods[a].loops)
                for (const Loop& y : mods[b].loops) {
                    // Only loops with the same instrument are compared, as a bass and a kick are
                    // expected to differ.
                    if (x.sound.instrument != y.sound.instrument) continue;
                    CrossFigures c{Name(x.sound.instrument), x.sound.name, y.sound.name,
                                   SignalMeasures::Correlation(spectra[&x], spectra[&y]), 0};
                    // Clips of different lengths keep a waveform figure of 0, which passes the
                    // limit and is not printed.
                    if (x.mono.size() == y.mono.size())
                        c.waveform = SignalMeasures::WaveformCorrelation(x.mono, y.mono);
                    // A similar spectrum is a failure for kit sounds only; for other instruments
                    // the figure is just reported. The limit itself already fails here, unlike in
                    // the waveform check.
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
            // Figures that do not apply to a loop are left out: tuning when no notes were
            // measured, the others when still at -1. A riser with a rise of 0 is printed.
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
    // Failures come last, in the order they were found, so the mods' own come before those between
    // mods.
    for (const std::string& f : r.failures) out << "FAIL " << f << "\n";
    out << (r.failures.empty() ? "check-audio: every figure within its limit\n"
                               : fmt::format("check-audio: {0} figures out of their limits\n", r.failures.size()));
}

}  // namespace gen
