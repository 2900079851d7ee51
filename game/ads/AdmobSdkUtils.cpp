/*
 * Each reader looks its key up through Value, which folds the ways a value can be absent into one
 * null pointer. Doubles are read by way of the value's text, while whole numbers are taken
 * directly from JSON numbers and parsed only from strings. A text must be consumed to its end to
 * count as a number.
 */
#include "game/ads/AdmobSdkUtils.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace {

// The pointer returned points into the dictionary and is valid only as long as that is unchanged.
const nlohmann::json* Value(const nlohmann::json* dictionary, const std::string& key) {
    if (!dictionary || !dictionary->is_object()) return nullptr;
    auto it = dictionary->find(key);
    if (it == dictionary->end() || it->is_null()) return nullptr;
    return &*it;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Any number style: surrounding blanks, a leading sign and "," thousands separators pass.
std::string Normalised(std::string_view text) {
    // Commas are dropped wherever they stand, so " +1,234.5 " becomes "1234.5". The plus sign has
    // to go because from_chars does not accept one.
    std::string out;
    for (char c : Trim(text))
        if (c != ',') out += c;
    if (!out.empty() && out.front() == '+') out.erase(0, 1);
    return out;
}

bool ParseDouble(std::string_view text, double& out) {
    const std::string s = Normalised(text);
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars stops at the first character it cannot use, so the end is checked too: "1.5x" is
    // refused although out already holds 1.5. Callers must ignore out when this returns false.
    return ec == std::errc() && end == s.data() + s.size();
}

// A whole number, optionally written with a fraction of zeros ("6.00").
bool ParseLong(std::string_view text, int64_t& out) {
    std::string s = Normalised(text);
    // "6.00" has only zeros after the point, is cut to "6" and parses; "6.50" is refused, not
    // rounded. A lone "." passes this step but is left empty and fails below.
    if (const auto dot = s.find('.'); dot != std::string::npos) {
        if (s.find_first_not_of('0', dot + 1) != std::string::npos) return false;
        s.erase(dot);
    }
    if (s.empty()) return false;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size();
}

}  // namespace

std::string AdmobSdkUtils::InvariantCultureToString(const nlohmann::json* value) {
    if (!value || value->is_null()) return "";
    if (value->is_string()) return value->get<std::string>();
    if (value->is_number_float()) return fmt::format("{}", value->get<double>());
    // Neither word parses as a number, so a boolean read through GetDoubleFromDictionary gives the
    // default.
    if (value->is_boolean()) return value->get<bool>() ? "True" : "False";
    return value->dump();
}

std::string AdmobSdkUtils::GetStringFromDictionary(const nlohmann::json* dictionary, const std::string& key,
                                                   const std::string& defaultValue) {
    const nlohmann::json* value = Value(dictionary, key);
    return value ? InvariantCultureToString(value) : defaultValue;
}

double AdmobSdkUtils::GetDoubleFromDictionary(const nlohmann::json* dictionary, const std::string& key,
                                              double defaultValue) {
    const nlohmann::json* value = Value(dictionary, key);
    double out = 0;
    if (!value || !ParseDouble(InvariantCultureToString(value), out)) return defaultValue;
    return out;
}

int64_t AdmobSdkUtils::GetLongFromDictionary(const nlohmann::json* dictionary, const std::string& key,
                                             int64_t defaultValue) {
    const nlohmann::json* value = Value(dictionary, key);
    if (!value) return defaultValue;
    if (value->is_number_integer()) {
        // The JSON library keeps large positive integers as unsigned. Without this test 2^63 would
        // come out of get<int64_t> as a negative number.
        if (value->is_number_unsigned() && value->get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
            return defaultValue;
        return value->get<int64_t>();
    }
    if (value->is_number_float()) {
        const double d = value->get<double>();
        // 2^63 itself does not fit; the largest double below it does.
        if (!std::isfinite(d) || d != std::trunc(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
            return defaultValue;
        // The checks above make this cast exact: 2.0 gives 2, while 2.5, infinity and NaN have
        // already given the default.
        return static_cast<int64_t>(d);
    }
    int64_t out = 0;
    // Booleans, arrays and objects are not parsed and fall through to the default.
    if (value->is_string() && ParseLong(value->get<std::string>(), out)) return out;
    return defaultValue;
}
