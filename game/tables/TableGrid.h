#pragma once
#include <string>
#include <vector>

// The cells of a table kept as text, indexed [column, row]. A cell that a line does not reach
// is empty.
class TableGrid {
public:
    TableGrid(int columns, int rows) : _columns(columns), _rows(rows), _cells(static_cast<size_t>(columns) * rows) {}

    int columns() const { return _columns; }
    int rows() const { return _rows; }
    // Throws std::out_of_range outside the grid.
    const std::string& At(int column, int row) const { return _cells.at(Index(column, row)); }
    std::string& At(int column, int row) { return _cells.at(Index(column, row)); }

private:
    size_t Index(int column, int row) const {
        if (column < 0 || column >= _columns || row < 0 || row >= _rows) return _cells.size();
        return static_cast<size_t>(row) * _columns + column;
    }

    int _columns;
    int _rows;
    std::vector<std::string> _cells;
};
