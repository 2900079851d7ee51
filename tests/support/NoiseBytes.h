#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace testsupport {

// Bytes that look random and are the same every run: a body in which a misplaced chunk shows.
inline std::string NoiseBytes(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return bytes;
}

}  // namespace testsupport
