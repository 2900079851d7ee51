/*
 * Checks that DateTime turns calendar parts into ticks and back, and that its text forms survive a
 * round trip. The parsers are held to their exact format: a wrong shape, an impossible date or
 * trailing text gives a result that tests false, not a nearby date.
 */
#include <gtest/gtest.h>

#include "engine/core/DateTime.h"

using namespace eng;

TEST(DateTimeTest, TicksCountFromYearOne) {
    EXPECT_EQ(DateTime::FromParts(1, 1, 1).Ticks(), 0);
    // 2000-01-01 is 730119 days after 0001-01-01.
    EXPECT_EQ(DateTime::FromParts(2000, 1, 1).Ticks(), 730119LL * DateTime::TicksPerDay);
    const DateTime t = DateTime::FromParts(2024, 2, 29, 13, 45, 10);
    EXPECT_EQ(t.Year(), 2024);
    EXPECT_EQ(t.Month(), 2);
    EXPECT_EQ(t.Day(), 29);
    EXPECT_EQ(t.Hour(), 13);
    EXPECT_EQ(t.Minute(), 45);
    EXPECT_EQ(t.Second(), 10);
    // 2024 is a leap year, so the 29th exists and the next day crosses into March.
    EXPECT_EQ(t.AddDays(1).ToIsoDate(), "2024-03-01");
}

TEST(DateTimeTest, IsoAndShortDateFormats) {
    const DateTime d = DateTime::FromParts(2026, 1, 5);
    EXPECT_EQ(d.ToIsoDate(), "2026-01-05");
    // Month first and no leading zeros, while the ISO form insists on two digits: "2026-1-05" is
    // refused below.
    EXPECT_EQ(d.ToShortDate(), "1/5/2026");
    EXPECT_EQ(DateTime::ParseShortDate("12/31/2025"), DateTime::FromParts(2025, 12, 31));
    EXPECT_EQ(DateTime::ParseIsoDate("2026-01-05"), d);
    for (const char* bad : {"2026-1-05", "2026-02-30", "x", "2026-01-05 ", ""})
        EXPECT_FALSE(DateTime::ParseIsoDate(bad)) << bad;
    for (const char* bad : {"13/1/2020", "1/5/2026x", "", "2/30/2021"})
        EXPECT_FALSE(DateTime::ParseShortDate(bad)) << bad;
    const DateTime t = DateTime::FromParts(2027, 1, 1, 23, 1, 10);
    EXPECT_EQ(t.ToIsoDateTime(), "2027-01-01T23:01:10");
    EXPECT_EQ(DateTime::ParseIsoDateTime("2027-01-01T23:01:10"), t);
    for (const char* bad : {"2027-01-01 23:01:10", "2027-01-01T24:00:00", "2027-02-30T01:00:00", "2027-01-01T1:2:3"})
        EXPECT_FALSE(DateTime::ParseIsoDateTime(bad)) << bad;
}
