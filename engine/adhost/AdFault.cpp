/*
 * Maps a script's fault name to its AdFault by exact, case-sensitive comparison; any other text,
 * the empty string included, gives nullopt.
 */
#include "engine/adhost/AdFault.h"

namespace eng {

std::optional<AdFault> ParseAdFault(const std::string& name) {
    if (name == "no-fill") return AdFault::NoFill;
    if (name == "hide-never") return AdFault::HideNever;
    if (name == "hide-twice") return AdFault::HideTwice;
    if (name == "reward-missing") return AdFault::RewardMissing;
    if (name == "reward-after-hide") return AdFault::RewardAfterHide;
    if (name == "malformed") return AdFault::Malformed;
    return std::nullopt;
}

}  // namespace eng
