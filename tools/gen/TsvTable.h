#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gen {

// A tab-separated table file as the designers write it. The variable-name row is the first line
// that holds the key column, so an optional description row above it is skipped.
class TsvTable {
public:
    // Throws std::runtime_error naming the file when it cannot be read or lacks the key column.
    static TsvTable Load(const std::filesystem::path& file, const std::string& keyColumn);
    static TsvTable Parse(const std::string& text, const std::string& source, const std::string& keyColumn);

    size_t rowCount() const { return _rows.size(); }
    // Empty for a missing column or a short row.
    std::string Text(size_t row, const std::string& column) const;
    // 0 for an empty cell; throws naming file, row and column for a cell that is no number.
    int Int(size_t row, const std::string& column) const;
    float Float(size_t row, const std::string& column) const;

private:
    std::string _source;
    std::map<std::string, size_t> _columns;
    std::vector<std::vector<std::string>> _rows;
};

}  // namespace gen
