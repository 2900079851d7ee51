#pragma once
#include <cstdint>
#include <vector>

namespace eng {

using Bytes = std::vector<uint8_t>;

}  // namespace eng
