#pragma once
#include <string>

// A catalogue table: the name its file is parsed under.
class ITableManager {
public:
    virtual ~ITableManager() = default;
    virtual std::string TableName() const = 0;
};
