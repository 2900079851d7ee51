/*
 * Joins the local calendar time, which localtime_r gives in whole seconds, with the fraction from
 * the same clock reading.
 */
#include "engine/core/Clock.h"

#include <chrono>
#include <ctime>

namespace eng {

DateTime SystemClock::Now() const {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto sub =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count() % 1'000'000'000;
    const DateTime whole = DateTime::FromParts(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                               local.tm_min, local.tm_sec);
    // Ticks are 100 ns here: 123,456,789 ns adds 1,234,567 ticks.
    return DateTime(whole.Ticks() + sub / 100);
}

}  // namespace eng
