/*
 * Formats manifest entries as text, one line each after a header line with the list version. An
 * empty group at version 1 still gives its header, "Ver:1|FileCount:0".
 */
#include "tools/content/ContentManifest.h"

#include <fmt/format.h>

std::string ContentManifest::GroupText(int version, const std::vector<Entry>& files) {
    std::string text = fmt::format("Ver:{}|FileCount:{}\n", version, files.size());
    for (const auto& file : files) text += fmt::format("{}|{}|{}\n", file.name, file.hash, file.size);
    return text;
}

std::string ContentManifest::AllVersionsText(int version, const std::vector<Entry>& groups) {
    std::string text = fmt::format("Ver:{}\n", version);
    for (const auto& group : groups) text += fmt::format("{}|{}|{}\n", group.name, group.hash, group.size);
    return text;
}
