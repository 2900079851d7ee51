#pragma once
#include <optional>
#include <string>

namespace eng {

// What a mediation SDK gets wrong, played by the desktop ad host on its next load or show.
enum class AdFault {
    NoFill,           // the next load fails
    HideNever,        // the next show never reports its hide
    HideTwice,        // the next show reports its hide twice
    RewardMissing,    // the next rewarded video watched to the end sends no reward report
    RewardAfterHide,  // ...or sends it after the hide
    Malformed,        // the next show's paid-impression report is unreadable
};

// "no-fill", "hide-never", ...; nothing for an unknown name.
std::optional<AdFault> ParseAdFault(const std::string& name);

}  // namespace eng
