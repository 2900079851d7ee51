#pragma once
#include <optional>
#include <string>

// Where the parser finds tables by name: the decoded file "Tables/" + name that the resource
// manager read from the table group at boot.
class TableFiles {
public:
    static std::optional<std::string> Load(const std::string& name);
};
