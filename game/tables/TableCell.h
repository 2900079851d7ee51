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
    static int32_t ToInt32(std::string_view cell);
    static uint8_t ToByte(std::string_view cell);
    static float ToSingle(std::string_view cell);
    static double ToDouble(std::string_view cell);
    // Paired double quotes become one; then a text longer than two characters loses the
    // quotes that wrap it.
    static std::string ToText(std::string_view cell);
    // Paired double quotes become one, nothing else.
    static std::string CollapseQuotes(std::string_view cell);
    // A plain decimal integer with optional sign and surrounding white space; nothing on
    // any other text or on overflow.
    static std::optional<int64_t> ParseInteger(std::string_view cell);
    // Surrounding white space removed, as the culture's number parsing counts it.
    static std::string_view Trim(std::string_view cell);

    [[noreturn]] static void Fail(std::string_view cell, std::string_view typeName);
};
