/*
 * Keeps a moment as a single signed tick count, from which the calendar fields, time of day,
 * differences and ordering are computed on demand. Values are immutable apart from assignment: the
 * Add methods and Date return new ones. No time zone is stored, so a day here is a fixed 86,400
 * seconds.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace eng {

// A local calendar date and time counted in 100-nanosecond ticks since 0001-01-01 00:00
// (proleptic Gregorian), the form the player's stored dates use.
class DateTime {
public:
    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = 86'400 * TicksPerSecond;

    constexpr DateTime() = default;
    constexpr explicit DateTime(int64_t ticks) : _ticks(ticks) {}
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    int64_t Ticks() const { return _ticks; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>((_ticks / (3600 * TicksPerSecond)) % 24); }
    int Minute() const { return static_cast<int>((_ticks / (60 * TicksPerSecond)) % 60); }
    int Second() const { return static_cast<int>((_ticks / TicksPerSecond) % 60); }
    // Midnight of the same day, found by dropping the ticks past the last whole day.
    DateTime Date() const { return DateTime(_ticks - _ticks % TicksPerDay); }

    // Fractions of a second survive down to one tick, and the cast cuts the rest toward zero: 1.5
    // adds 15,000,000 ticks.
    DateTime AddSeconds(double seconds) const {
        return DateTime(_ticks + static_cast<int64_t>(seconds * TicksPerSecond));
    }
    DateTime AddDays(int days) const { return DateTime(_ticks + days * TicksPerDay); }
    // Keeps the fraction and the sign: 36 hours later gives 1.5, 36 hours earlier -1.5.
    double TotalDaysSince(DateTime earlier) const { return double(_ticks - earlier._ticks) / TicksPerDay; }
    double TotalSecondsSince(DateTime earlier) const { return double(_ticks - earlier._ticks) / TicksPerSecond; }

    // "yyyy-MM-dd"
    std::string ToIsoDate() const;
    static std::optional<DateTime> ParseIsoDate(const std::string& text);
    // "yyyy-MM-ddTHH:mm:ss"
    std::string ToIsoDateTime() const;
    static std::optional<DateTime> ParseIsoDateTime(const std::string& text);
    // The short date of the game's culture: M/d/yyyy
    std::string ToShortDate() const;
    static std::optional<DateTime> ParseShortDate(const std::string& text);

    auto operator<=>(const DateTime&) const = default;

private:
    int64_t _ticks = 0;
};

}  // namespace eng
