#include "game/tables/TableFiles.h"

namespace {
std::function<std::optional<std::string>(const std::string&)> s_source;
}  // namespace

std::optional<std::string> TableFiles::Load(const std::string& name) {
    return s_source ? s_source("Tables/" + name) : std::nullopt;
}

void TableFiles::SetSource(std::function<std::optional<std::string>(const std::string& file)> source) {
    s_source = std::move(source);
}
