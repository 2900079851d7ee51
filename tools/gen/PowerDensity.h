#pragma once
#include <cstddef>
#include <vector>

namespace gen {

// Long-term power spectrum of a mono signal: Hann windows of `size` (a power of two) at half
// overlap, averaged. Bin k lies at k * rate / size.
class PowerDensity {
public:
    static std::vector<double> Power(const std::vector<float>& mono, size_t size);
};

}  // namespace gen
