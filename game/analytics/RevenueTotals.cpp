/*
 * Keeps totals as preference text: Write formats a double, and Read passes the stored text to
 * Parse, which also takes looser forms.
 */
#include "game/analytics/RevenueTotals.h"

#include <cctype>
#include <charconv>

#include "engine/log/Log.h"
#include "engine/store/Prefs.h"

// Commas and white space go wherever they stand, so " +1,234.5e2" is read as 1234.5e2, which is
// 123450.
bool RevenueTotals::Parse(const std::string& text, double& value) {
    std::string digits;
    for (char c : text)
        if (c != ',' && !std::isspace(static_cast<unsigned char>(c))) digits += c;
    // from_chars rejects a leading plus; only one is removed, so "++5" still fails.
    if (!digits.empty() && digits.front() == '+') digits.erase(0, 1);
    if (digits.empty()) return false;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value, std::chars_format::general);
    // "12abc" sets value to 12 yet returns false, because the text was not used up.
    return ec == std::errc() && ptr == end;
}

double RevenueTotals::Read(const std::string& key) {
    const std::string text = eng::Prefs::GetString(key, "0");
    double value = 0;
    if (Parse(text, value)) return value;
    eng::Log::Error(key + " GetString error" + text);
    return 0;
}

void RevenueTotals::Write(const std::string& key, double value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    eng::Prefs::SetString(key, std::string(text, written.ptr));
}
