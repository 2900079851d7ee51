#pragma once
#include <string>

// Revenue totals in the preferences, stored as invariant text so a locale change cannot corrupt them.
class RevenueTotals {
public:
    // A missing key reads 0; unreadable text reads 0 and logs an error naming the key.
    static double Read(const std::string& key);
    static void Write(const std::string& key, double value);
    // Invariant number text with optional white space, sign, thousands separators and exponent.
    static bool Parse(const std::string& text, double& value);
};
