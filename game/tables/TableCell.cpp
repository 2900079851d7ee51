/*
 * Turns the text of a table cell into a number or a text without consulting the system locale.
 * Int32 tries the strict integer path first and falls back to the floating one, which rewrites the
 * cell into the form std::from_chars accepts and demands that all of it is used. The parsing
 * helpers return nothing for a bad cell; the conversions to a field type turn that into a
 * CellFormatError through Fail.
 */
#include "game/tables/TableCell.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "game/tables/TableError.h"

namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The culture's float syntax: [sign] digits with "," groups [. digits] [e [sign] digits].
// Returns the text from_chars understands (groups removed), or nothing.
std::optional<std::string> NormaliseNumber(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        // std::from_chars refuses a leading plus, so only a minus is carried over.
        if (text[i] == '-') out += '-';
        ++i;
    }
    int digits = 0;
    for (; i < text.size(); ++i) {
        if (IsDigit(text[i])) {
            out += text[i];
            ++digits;
        } else if (text[i] == ',' && digits > 0) {
            // Group sizes are not checked: 1,234 gives 1234 and 1,2,3 gives 123, but a comma
            // before the first digit ends the scan and the cell is refused.
            continue;
        } else {
            break;
        }
    }
    if (i < text.size() && text[i] == '.') {
        out += text[i++];
        for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) out += text[i];
    }
    // Digits on either side of the point count, so .5 and 5. pass while a lone point does not.
    if (digits == 0) return std::nullopt;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) out += text[i++];
        const size_t expStart = i;
        for (; i < text.size() && IsDigit(text[i]); ++i) out += text[i];
        if (i == expStart) return std::nullopt;
    }
    if (i != text.size()) return std::nullopt;
    return out;
}

template <class F>
std::optional<F> ParseFloating(std::string_view cell) {
    const auto text = NormaliseNumber(TableCell::Trim(cell));
    if (!text) return std::nullopt;
    F value{};
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // A value too large for F is refused here rather than stored as infinity.
    if (ec != std::errc() || end != text->data() + text->size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace

std::string_view TableCell::Trim(std::string_view cell) {
    while (!cell.empty() && IsSpace(cell.front())) cell.remove_prefix(1);
    while (!cell.empty() && IsSpace(cell.back())) cell.remove_suffix(1);
    return cell;
}

std::optional<int64_t> TableCell::ParseInteger(std::string_view cell) {
    cell = Trim(cell);
    bool negative = false;
    if (!cell.empty() && (cell.front() == '+' || cell.front() == '-')) {
        negative = cell.front() == '-';
        cell.remove_prefix(1);
    }
    if (cell.empty() || !IsDigit(cell.front())) return std::nullopt;
    uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), magnitude);
    if (ec != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
    // Keeps the negation below from overflowing; the cost is that the lowest int64 value,
    // -9223372036854775808, yields nothing.
    if (magnitude > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    const auto value = static_cast<int64_t>(magnitude);
    return negative ? -value : value;
}

// Does not return, which lets callers read their optional right after the check.
void TableCell::Fail(std::string_view cell, std::string_view typeName) {
    throw CellFormatError("'" + std::string(cell) + "' is not a valid " + std::string(typeName));
}

int32_t TableCell::ToInt32Number(std::string_view cell) {
    constexpr double kMin = std::numeric_limits<int32_t>::min();
    constexpr double kMax = std::numeric_limits<int32_t>::max();
    if (const auto whole = ParseInteger(cell); whole && *whole >= kMin && *whole <= kMax)
        return static_cast<int32_t>(*whole);
    const auto number = ParseFloating<double>(cell);
    if (!number) Fail(cell, "Int32");
    const double cut = std::trunc(*number);
    // The tolerance grows with the number: 3.000001 is 0.000001 off against an allowed 0.000003
    // and gives 3, while 2.5 is refused. The range is tested before the cast, which would be
    // undefined outside it.
    if (cut < kMin || cut > kMax || std::fabs(*number - cut) > 1e-6 * std::fabs(*number)) Fail(cell, "Int32");
    return static_cast<int32_t>(cut);
}

uint8_t TableCell::ToByte(std::string_view cell) {
    const auto whole = ParseInteger(cell);
    if (!whole || *whole < 0 || *whole > 255) Fail(cell, "Byte");
    return static_cast<uint8_t>(*whole);
}

float TableCell::ToSingle(std::string_view cell) {
    const auto value = ParseFloating<float>(cell);
    if (!value) Fail(cell, "Single");
    return *value;
}

double TableCell::ToDouble(std::string_view cell) {
    const auto value = ParseFloating<double>(cell);
    if (!value) Fail(cell, "Double");
    return *value;
}

// out must not be the storage cell points into, since it is overwritten while cell is still being
// read.
void TableCell::CollapseQuotes(std::string_view cell, std::string& out) {
    const size_t quote = std::min(cell.find('"'), cell.size());
    out.assign(cell.substr(0, quote));
    for (size_t i = quote; i < cell.size(); ++i) {
        out += cell[i];
        // Skips the second quote of a pair, so three quotes in a row become two.
        if (cell[i] == '"' && i + 1 < cell.size() && cell[i + 1] == '"') ++i;
    }
}

void TableCell::ToText(std::string_view cell, std::string& out) {
    // Most texts have no quote at all; clear and append is the cheapest copy into a reused text.
    if (cell.find('"') == std::string_view::npos) {
        out.clear();
        out.append(cell);
        return;
    }
    // Pairs go first, wrapping quotes second: "a ""b""" becomes "a "b"" and then a "b".
    CollapseQuotes(cell, out);
    if (out.size() > 2 && out.front() == '"' && out.back() == '"') {
        out.pop_back();
        out.erase(0, 1);
    }
}
