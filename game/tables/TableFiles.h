#pragma once
#include <functional>
#include <optional>
#include <string>

// Where the parser finds tables by name: the decoded file "Tables/" + name.
class TableFiles {
public:
    static std::optional<std::string> Load(const std::string& name);
    static void SetSource(std::function<std::optional<std::string>(const std::string& file)> source);
};
