// Fuzz entry: any text handed to the table parser either parses or fails with TableError.
// Anything else escaping (out-of-range access, another exception, a sanitizer report) is a bug.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/tables/TableParser.h"

enum class FuzzKind { Alpha, Beta, Gamma };

// The strings stand in the order of the enumerators, so a new FuzzKind needs its name at the same
// position and a larger array.
template <>
struct eng::EnumNames<FuzzKind> {
    static constexpr std::array<std::string_view, 3> values{"Alpha", "Beta", "Gamma"};
};

namespace {

// Each member has a different type, so one parsed row reaches the integer, text, float, double,
// byte and enum conversions.
struct FuzzRow {
    int id = 0;
    std::string name;
    float speed = 0;
    double weight = 0;
    uint8_t level = 0;
    FuzzKind kind = FuzzKind::Alpha;

    static const TableFields<FuzzRow>& Fields() {
        // Built once on the first call and then shared, so the returned reference stays valid
        // while the fuzzer calls in again and again.
        static const auto fields = TableFields<FuzzRow>()
                                       .Field("id", &FuzzRow::id)
                                       .Field("name", &FuzzRow::name)
                                       .Field("speed", &FuzzRow::speed)
                                       .Field("weight", &FuzzRow::weight)
                                       .Field("level", &FuzzRow::level)
                                       .Field("kind", &FuzzRow::kind, "FuzzKind");
        return fields;
    }
};

// Reads the size of every cell inside the bounds the grid itself reports, so a wrong row or column
// count shows up as a bad access. At takes the column first.
void CheckGrid(const TableGrid& grid) {
    for (int row = 0; row < grid.rows(); ++row)
        for (int column = 0; column < grid.columns(); ++column) (void)grid.At(column, row).size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The explicit size keeps zero bytes inside the input, and data need not end in one.
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        (void)TableParser::ParseValue<FuzzRow>(text);
    } catch (const TableError&) {}
    // Each parser has its own try block, so a TableError from one does not keep the same input
    // from the next.
    try {
        (void)TableParser::ParseText<FuzzRow>("fuzz", text);
    } catch (const TableError&) {}
    try {
        // The result may be empty without a throw, so the grid is checked only when there is one.
        if (const auto grid = TableParser::ParseTableText("fuzz", text)) CheckGrid(*grid);
    } catch (const TableError&) {}
    return 0;
}
