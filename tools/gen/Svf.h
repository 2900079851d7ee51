#pragma once

namespace gen {

// State-variable filter (trapezoidal form): stable under fast cutoff sweeps, which the drum
// and bass voices rely on.
class Svf {
public:
    struct Out {
        float low, band, high;
    };
    Svf(double cutoffHz, double q, double rate) { Set(cutoffHz, q, rate); }
    void Set(double cutoffHz, double q, double rate);
    Out Step(float in);

private:
    double _a1 = 0, _a2 = 0, _a3 = 0, _k = 1;
    double _ic1 = 0, _ic2 = 0;
};

}  // namespace gen
