/*
 * Converts a tick count to calendar fields and back, and both to and from text. Building a date
 * goes through DaysFromCivil and reading the year, month or day goes through CivilFromDays, so the
 * two must stay exact inverses. The parsers check the text and the calendar date before FromParts
 * runs, because FromParts checks nothing; text they refuse gives nullopt.
 */
#include "engine/core/DateTime.h"

#include <fmt/format.h>
#include <cstdio>

namespace eng {
namespace {

// Days from 0001-01-01 to the given date, by the usual civil-from-days arithmetic.
int64_t DaysFromCivil(int y, int m, int d) {
    // January and February count as months 10 and 11 of the previous year, which puts the leap day
    // last in the counted year: 2024-02-29 is worked out with y = 2023.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // With March as month 0, (153 * month + 2) / 5 is the number of days before that month: April
    // gives 155 / 5 = 31, May 308 / 5 = 61.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 306;  // days since 0000-03-01 shifted to 0001-01-01
}

struct Civil {
    int year, month, day;
};

Civil CivilFromDays(int64_t days) {
    days += 306;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    // Takes the leap days out before dividing by 365. The last term keeps the final day of an era,
    // 146096, in year 399: 145999 / 365, where 146000 would give 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

bool ValidDate(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return d <= kDays[m - 1] + (m == 2 && leap ? 1 : 0);
}

// Works out to 0, since 0001-01-01 has doe = 306 and DaysFromCivil subtracts 306.
const int64_t kEpochOffset = DaysFromCivil(1, 1, 1);

// Guards the std::stoi calls, which throw on letters and would accept a sign or leading space.
bool AllDigits(const std::string& s, size_t from, size_t count) {
    if (from + count > s.size()) return false;
    for (size_t i = from; i < from + count; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, month, day) - kEpochOffset;
    return DateTime(days * TicksPerDay + ((hour * 60 + minute) * 60 + second) * TicksPerSecond);
}

int DateTime::Year() const { return CivilFromDays(_ticks / TicksPerDay + kEpochOffset).year; }
int DateTime::Month() const { return CivilFromDays(_ticks / TicksPerDay + kEpochOffset).month; }
int DateTime::Day() const { return CivilFromDays(_ticks / TicksPerDay + kEpochOffset).day; }

std::string DateTime::ToIsoDate() const { return fmt::format("{:04}-{:02}-{:02}", Year(), Month(), Day()); }

std::optional<DateTime> DateTime::ParseIsoDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    if (!AllDigits(text, 0, 4) || !AllDigits(text, 5, 2) || !AllDigits(text, 8, 2)) return std::nullopt;
    const int y = std::stoi(text.substr(0, 4)), m = std::stoi(text.substr(5, 2)), d = std::stoi(text.substr(8, 2));
    if (!ValidDate(y, m, d)) return std::nullopt;
    return FromParts(y, m, d);
}

std::string DateTime::ToIsoDateTime() const {
    return fmt::format("{}T{:02}:{:02}:{:02}", ToIsoDate(), Hour(), Minute(), Second());
}

std::optional<DateTime> DateTime::ParseIsoDateTime(const std::string& text) {
    if (text.size() != 19 || text[10] != 'T' || text[13] != ':' || text[16] != ':') return std::nullopt;
    if (!AllDigits(text, 11, 2) || !AllDigits(text, 14, 2) || !AllDigits(text, 17, 2)) return std::nullopt;
    const auto date = ParseIsoDate(text.substr(0, 10));
    const int h = std::stoi(text.substr(11, 2)), mi = std::stoi(text.substr(14, 2)), s = std::stoi(text.substr(17, 2));
    if (!date || h > 23 || mi > 59 || s > 59) return std::nullopt;
    return date->AddSeconds(h * 3600 + mi * 60 + s);
}

std::string DateTime::ToShortDate() const { return fmt::format("{}/{}/{}", Month(), Day(), Year()); }

std::optional<DateTime> DateTime::ParseShortDate(const std::string& text) {
    int m = 0, d = 0, y = 0, consumed = 0;
    if (std::sscanf(text.c_str(), "%2d/%2d/%4d%n", &m, &d, &y, &consumed) != 3) return std::nullopt;
    // The %n count exposes trailing text: "3/7/2024x" has 9 characters but only 8 are read, so it
    // is refused.
    if (static_cast<size_t>(consumed) != text.size() || !ValidDate(y, m, d)) return std::nullopt;
    return FromParts(y, m, d);
}

}  // namespace eng
