#pragma once
#include <cstdint>

// Why an advertisement is requested; where a service needs text, the member's name is used.
enum class AdType : int32_t { ShowInts = 0, unlockicon = 1, unlockrole = 2, swapmod = 3 };

inline const char* AdTypeName(AdType type) {
    switch (type) {
        case AdType::ShowInts: return "ShowInts";
        case AdType::unlockicon: return "unlockicon";
        case AdType::unlockrole: return "unlockrole";
        case AdType::swapmod: return "swapmod";
    }
    return "ShowInts";
}
