#pragma once
#include <cmath>
#include <cstdint>

namespace testsupport {

// How alike two runs of samples are in shape, whatever their level: 1 when one is the other scaled.
inline double Correlation(const float* a, const float* b, int64_t n) {
    double ab = 0, aa = 0, bb = 0;
    for (int64_t i = 0; i < n; ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

}  // namespace testsupport
