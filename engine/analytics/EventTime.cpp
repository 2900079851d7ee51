/*
 * Formats a time's own fields and appends the offset the machine has at the moment of the call.
 */
#include "engine/analytics/EventTime.h"

#include <fmt/format.h>

#include <cstdlib>
#include <ctime>

namespace eng {

std::string EventTime::Stamp(DateTime local) {
    // A tick is 100 ns: 72,500,000 ticks are 7250 ms, of which 250 remain.
    const int millis = static_cast<int>((local.Ticks() / 10'000) % 1000);
    return fmt::format("{}T{:02}:{:02}:{:02}.{:03}{}", local.ToIsoDate(), local.Hour(), local.Minute(), local.Second(),
                       millis, LocalOffset());
}

std::string EventTime::LocalOffset() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long minutes = local.tm_gmtoff / 60;
    // The sign is printed apart, so both parts use absolute values: -210 minutes gives "-03:30".
    return fmt::format("{}{:02}:{:02}", minutes < 0 ? '-' : '+', std::abs(minutes) / 60, std::abs(minutes) % 60);
}

std::string EventTime::WithOffset(const std::string& stored) {
    constexpr size_t kDateLength = 10;
    // Text with a 'T' at index 10 already passes through unchanged.
    if (stored.size() <= kDateLength || stored[kDateLength] != ' ') return stored;
    std::string iso = stored;
    iso[kDateLength] = 'T';
    return iso + LocalOffset();
}

}  // namespace eng
