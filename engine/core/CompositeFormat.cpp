/*
 * Expands composite format text in a single left-to-right scan: literal characters are copied, and
 * each field is parsed, rendered and padded before the scan moves on. The helpers share one
 * cursor, passed by reference as `at`, so every reader must leave it on the first character it did
 * not consume. A field's pattern is parsed into a kind and precision, integers and floats are
 * brought to one Number form, and digits are made without a sign, which is added after rounding
 * and grouping. Any error throws FormatError, so a caller never receives partly expanded text.
 */
#include "engine/core/CompositeFormat.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace eng {
namespace {

struct Field {
    size_t index = 0;
    int alignment = 0;  // > 0 pads on the left, < 0 on the right
    // A view into the caller's format text, so it is valid only while that text lives.
    std::string_view pattern;
};

struct NumberFormat {
    char kind = 0;  // upper case
    std::optional<int> precision;
};

[[noreturn]] void Fail(std::string_view format, const char* why) {
    throw FormatError(std::string("bad format \"").append(format).append("\": ").append(why));
}

// Returns -1 with `at` unmoved when no digit is found. It stops after seven digits, which keeps
// `value` from overflowing an int; an eighth digit stays unread and fails the caller's next check,
// as in "{12345678}", where ReadField meets '8' instead of a closing brace.
int ReadNumber(std::string_view text, size_t& at) {
    int value = 0;
    const size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - start < 7)
        value = value * 10 + (text[at++] - '0');
    if (at == start) return -1;
    return value;
}

// Reads one field after its opening brace; `at` ends past the closing brace.
Field ReadField(std::string_view format, size_t& at) {
    Field field;
    const int index = ReadNumber(format, at);
    if (index < 0) Fail(format, "a field must start with an argument index");
    field.index = static_cast<size_t>(index);
    while (at < format.size() && format[at] == ' ') ++at;
    if (at < format.size() && format[at] == ',') {
        ++at;
        while (at < format.size() && format[at] == ' ') ++at;
        const bool left = at < format.size() && format[at] == '-';
        if (left) ++at;
        const int width = ReadNumber(format, at);
        if (width < 0) Fail(format, "an alignment must be a number");
        field.alignment = left ? -width : width;
        while (at < format.size() && format[at] == ' ') ++at;
    }
    if (at < format.size() && format[at] == ':') {
        // Everything up to the first closing brace belongs to the pattern, spaces included;
        // doubled braces are not an escape here.
        const size_t start = ++at;
        while (at < format.size() && format[at] != '}') {
            if (format[at] == '{') Fail(format, "a brace inside a field's format");
            ++at;
        }
        field.pattern = format.substr(start, at - start);
    }
    if (at >= format.size() || format[at] != '}') Fail(format, "a field is not closed");
    ++at;
    return field;
}

NumberFormat ReadNumberFormat(std::string_view pattern) {
    NumberFormat out;
    if (pattern.empty()) return out;
    // Clearing bit 0x20 turns a lower-case ASCII letter into upper case, so "f2" and "F2" mean the
    // same.
    const char kind = static_cast<char>(pattern[0] & ~0x20);
    if (kind != 'F' && kind != 'N' && kind != 'D' && kind != 'P')
        throw FormatError("unknown format \"" + std::string(pattern) + "\"");
    out.kind = kind;
    if (pattern.size() > 1) {
        size_t at = 1;
        const int precision = ReadNumber(pattern, at);
        // Comparing `at` with the size rejects trailing text such as "F2x". The limit of 99 also
        // bounds the text that Fixed has to hold in its buffer.
        if (precision < 0 || at != pattern.size() || precision > 99)
            throw FormatError("bad precision in \"" + std::string(pattern) + "\"");
        out.precision = precision;
    }
    return out;
}

// Exact decimal digits of |value| rounded half away from zero, as .NET rounds: printf's ties-to-even would
// show 0.125 as "0.12".
std::string Fixed(double value, int decimals) {
    // A finite double has at most 309 digits before the point; with the point and 99 + 20 decimals
    // that makes 429 characters.
    char text[512];
    const double magnitude = std::fabs(value);
    // A few more digits than asked keep the first dropped digit exact.
    const auto end = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::fixed, decimals + 20).ptr;
    std::string digits(text, end);
    const size_t point = digits.find('.');
    // With no decimals the point is dropped too, so the digit that decides the rounding then sits
    // one past the point rather than at `keep`. For 0.125 with two decimals, `keep` is 4, the
    // digit there is '5', and "0.12" becomes "0.13".
    const size_t keep = decimals == 0 ? point : point + 1 + static_cast<size_t>(decimals);
    const bool up = digits[decimals == 0 ? point + 1 : keep] >= '5';
    digits.resize(keep);
    if (up) {
        size_t i = digits.size();
        // Carries leftwards through nines and skips the point. 9.99 with one decimal is cut to
        // "9.9", both nines turn to zero, and the '1' put in front gives "10.0".
        while (i-- > 0) {
            if (digits[i] == '.') continue;
            if (digits[i] != '9') {
                ++digits[i];
                break;
            }
            digits[i] = '0';
            if (i == 0) digits.insert(digits.begin(), '1');
        }
    }
    return digits;
}

// Expects digits without a sign, since a leading '-' would be counted as a digit. A comma goes in
// wherever a multiple of three integer digits remains: "1234567.5" becomes "1,234,567.5".
std::string Grouped(const std::string& fixed) {
    const size_t point = std::min(fixed.find('.'), fixed.size());
    std::string out;
    for (size_t i = 0; i < point; ++i) {
        if (i > 0 && (point - i) % 3 == 0) out += ',';
        out += fixed[i];
    }
    return out + fixed.substr(point);
}

// Drops the minus when rounding has left only zeros, so -0.001 with F2 gives "0.00" and not
// "-0.00".
std::string Signed(bool negative, std::string digits) {
    const bool zero = digits.find_first_not_of("0.,") == std::string::npos;
    return negative && !zero ? "-" + digits : digits;
}

// The shortest text that reads back as the same number; scientific like .NET once the exponent
// reaches the type's general precision (15 for double, 7 for float) or falls below -4.
template <class T>
std::string Shortest(T value, int generalPrecision) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value < 0 ? "-Infinity" : "Infinity";
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific).ptr;
    // Copied out because the fixed form below reuses the same buffer.
    const std::string sci(text, end);
    const size_t e = sci.find('e');
    const int exponent = std::stoi(sci.substr(e + 1));
    // For a double, 123456789012345 has exponent 14 and stays fixed, while 1e15 becomes "1E+15"
    // and 0.00001 becomes "1E-05". Negative zero keeps its sign on this path, because Signed is
    // not involved.
    if (exponent >= -4 && exponent < generalPrecision) {
        const auto fixedEnd = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
        return std::string(text, fixedEnd);
    }
    const int magnitude = std::abs(exponent);
    return sci.substr(0, e) + (exponent < 0 ? "E-" : "E+") + (magnitude < 10 ? "0" : "") + std::to_string(magnitude);
}

// Sign and magnitude are held apart so that digits can be padded, rounded and grouped before the
// sign is added.
struct Number {
    bool integral;
    bool negative;
    double real;
    uint64_t whole;  // |value| when integral
};

std::optional<Number> AsNumber(const FormatArg::Value& value) {
    // Negating in unsigned arithmetic also works for the lowest int64_t, giving
    // 9223372036854775808, where negating the signed value would overflow.
    if (const auto* i = std::get_if<int64_t>(&value))
        return Number{true, *i < 0, static_cast<double>(*i),
                      *i < 0 ? 0 - static_cast<uint64_t>(*i) : static_cast<uint64_t>(*i)};
    if (const auto* u = std::get_if<uint64_t>(&value)) return Number{true, false, static_cast<double>(*u), *u};
    if (const auto* f = std::get_if<float>(&value)) return Number{false, std::signbit(*f), *f, 0};
    if (const auto* d = std::get_if<double>(&value)) return Number{false, std::signbit(*d), *d, 0};
    return std::nullopt;
}

std::string Standard(const Number& n, const NumberFormat& format) {
    // For D the precision is a minimum digit count, so -5 with D3 gives "-005"; for the other
    // kinds it is the number of decimals.
    const int precision = format.precision.value_or(format.kind == 'D' ? 0 : 2);
    if (format.kind == 'D') {
        if (!n.integral) throw FormatError("format D needs an integer");
        std::string digits = std::to_string(n.whole);
        if (digits.size() < static_cast<size_t>(precision)) digits.insert(0, precision - digits.size(), '0');
        return Signed(n.negative, digits);
    }
    if (!std::isfinite(n.real)) return std::isnan(n.real) ? "NaN" : (n.real < 0 ? "-Infinity" : "Infinity");
    // Integers beyond 2^53 keep every digit.
    std::string fixed = n.integral && format.kind != 'P'
                            ? std::to_string(n.whole) + (precision > 0 ? "." + std::string(precision, '0') : "")
                            : Fixed(format.kind == 'P' ? n.real * 100 : n.real, precision);
    // Grouping comes before the sign and the percent suffix: -12.5 with P1 gives "-1,250.0 %".
    if (format.kind == 'N' || format.kind == 'P') fixed = Grouped(fixed);
    std::string out = Signed(n.negative, fixed);
    return format.kind == 'P' ? out + " %" : out;
}

std::string Render(const FormatArg& arg, std::string_view patternText) {
    // Parsed before the value's type is looked at, so a bad pattern throws even for booleans and
    // strings, which otherwise ignore it.
    const NumberFormat format = ReadNumberFormat(patternText);
    const auto& value = arg.value();
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    if (const auto* s = std::get_if<std::string_view>(&value)) return std::string(*s);
    // Booleans and strings have returned by now, and AsNumber covers the four remaining
    // alternatives, so the optional holds a value.
    const Number n = *AsNumber(value);
    if (format.kind) return Standard(n, format);
    if (n.integral) return Signed(n.negative, std::to_string(n.whole));
    if (const auto* f = std::get_if<float>(&value)) return Shortest(*f, 7);
    return Shortest(std::get<double>(value), 15);
}

// Width is counted in chars, not displayed characters, and longer text is never cut. "ab" becomes
// "   ab" with 5 and "ab   " with -5.
void Append(std::string& out, std::string text, int alignment) {
    const size_t width = static_cast<size_t>(std::abs(alignment));
    if (text.size() < width) {
        if (alignment > 0) text.insert(0, width - text.size(), ' ');
        else text.append(width - text.size(), ' ');
    }
    out += text;
}

}  // namespace

std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    size_t at = 0;
    while (at < format.size()) {
        const char c = format[at];
        if (c == '}') {
            if (at + 1 < format.size() && format[at + 1] == '}') {
                out += '}';
                at += 2;
                continue;
            }
            Fail(format, "a closing brace without its field");
        }
        if (c != '{') {
            out += c;
            ++at;
            continue;
        }
        // Tested before a field is read, so "{{0}}" gives the literal text "{0}".
        if (at + 1 < format.size() && format[at + 1] == '{') {
            out += '{';
            at += 2;
            continue;
        }
        ++at;
        const Field field = ReadField(format, at);
        // Only indexes that are used get checked; surplus arguments are ignored.
        if (field.index >= args.size()) Fail(format, "a field names a missing argument");
        Append(out, Render(args[field.index], field.pattern), field.alignment);
    }
    return out;
}

}  // namespace eng
