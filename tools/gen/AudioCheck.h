#pragma once
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace gen {

// Measures the generated loops as a player hears them: decoded from the packaged files, alone
// and played together through the mixer's output stage.
struct LoopFigures {
    std::string name, instrument;
    double lufs = 0, truePeak = 0, dc = 0;                 // LUFS, dBTP, dBFS of the worse channel
    int notes = 0;                                         // tonal loops: notes measured
    double medianCents = 0, worstCents = 0, offShare = 0;  // offShare: notes more than 15 cents off
    double outOfScale = -1;                                // share of energy off the key; -1 when not tonal
    double subsonic = 0;                                   // share of energy under 20 Hz
    double highPassLoss = -1;                              // LU lost through a 300 Hz high-pass; kicks only
    double rise = -1;  // risers: brightness (centroid frequency) at the end over the start
};

struct ModFigures {
    int modID = 0;
    std::vector<LoopFigures> loops;
    double spread = 0;                                          // LU between the loudest and the quietest loop
    double bandLufs = 0, bandPeak = 0;                          // all loops, after the limiter
    int eightSets = 0;                                          // every set of 8 of its loops, or all when fewer
    double eightLowLufs = 0, eightHighLufs = 0, eightPeak = 0;  // the quietest and loudest of those sets
    std::string eightLow, eightHigh;                            // their loops
    double containment = 0;                                     // largest |r| between two of its loops
    std::string containmentPair;
};

struct CrossFigures {
    std::string role, a, b;
    double powerShape = 0;  // correlation of the two loops' band spectra (dB)
    double waveform = 0;    // |r| of the waveforms, when both clips are equally long
};

struct AudioReport {
    std::vector<ModFigures> mods;
    std::vector<CrossFigures> cross;
    std::vector<std::string> failures;
};

class AudioCheck {
public:
    // Limits every figure is held to.
    static constexpr double kMaxCents = 3, kMaxWorstCents = 4, kMaxOutOfScale = 0.05, kMaxSubsonic = 0.01;
    static constexpr double kMaxSpread = 15, kBandLow = -15.5, kBandHigh = -12.5, kEightLow = -16, kEightHigh = -12;
    static constexpr double kMaxPeak = -1, kMaxHighPassLoss = 12, kMaxKitCorrelation = 0.95, kMaxContainment = 0.5;
    static constexpr double kMaxDc = -60, kMinRise = 1.5;

    // Tables and recipes from src, loops from out's packaged tree. Throws when a loop is missing.
    static AudioReport Run(const std::filesystem::path& src, const std::filesystem::path& out);
    static void Print(const AudioReport& report, std::ostream& out);
};

}  // namespace gen
