#pragma once

// A row of a catalogue table, found by its integer key.
class ITableItem {
public:
    virtual ~ITableItem() = default;
    virtual int Key() const = 0;
};
