#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Cell text to field values, in the game's "en-US" culture ("." decimal point, "," thousands
// separator). Every conversion throws CellFormatError for a text it does not accept.
class TableCell {
public:
    // A decimal integer, or a number that is a whole number within a millionth (2.0, 1e3).
    // Inline for the cell most tables are made of: up to nine plain digits, which always fit.
    static int32_t ToInt32(std::string_view cell) {
        if (cell.empty() || cell.size() > 9) return ToInt32Number(cell);
        int32_t value = 0;
        for (const char c : cell) {
            const auto digit = static_cast<unsigned char>(c - '0');
            if (digit > 9) return ToInt32Number(cell);
            value = value * 10 + digit;
        }
        return value;
    }
    static uint8_t ToByte(std::string_view cell);
    static float ToSingle(std::string_view cell);
    static double ToDouble(std::string_view cell);
    // Paired double quotes become one; then a text longer than two characters loses the
    // quotes that wrap it. Written over out, whose storage is reused.
    static void ToText(std::string_view cell, std::string& out);
    // Paired double quotes become one, nothing else; written over out.
    static void CollapseQuotes(std::string_view cell, std::string& out);
    // A plain decimal integer with optional sign and surrounding white space; nothing on
    // any other text or on overflow.
    static std::optional<int64_t> ParseInteger(std::string_view cell);
    // Surrounding white space removed, as the culture's number parsing counts it.
    static std::string_view Trim(std::string_view cell);

    [[noreturn]] static void Fail(std::string_view cell, std::string_view typeName);

private:
    // ToInt32 for every other text.
    static int32_t ToInt32Number(std::string_view cell);
};
