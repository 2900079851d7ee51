/*
 * Keeps catalogues in a vector whose back is the newest, the order that lookup and version queries
 * rely on.
 */
#include "engine/assets/CatalogueSet.h"

namespace eng {

void CatalogueSet::Put(const std::string& id, CatalogueFile catalogue) {
    std::erase_if(_catalogues, [&](const Loaded& c) { return c.id == id; });
    _catalogues.push_back({id, std::move(catalogue)});
}

// The pointer is into the vector, so a later Put or Clear can leave it dangling.
const CatalogueFile* CatalogueSet::Get(const std::string& id) const {
    for (const auto& c : _catalogues)
        if (c.id == id) return &c.content;
    return nullptr;
}

const CatalogueEntry* CatalogueSet::Find(const std::string& address) const {
    for (auto it = _catalogues.rbegin(); it != _catalogues.rend(); ++it)
        if (const CatalogueEntry* entry = it->content.Find(address)) return entry;
    return nullptr;
}

// An older catalogue's version is not used when the newest has none.
std::optional<std::string> CatalogueSet::NewestVersion() const {
    if (_catalogues.empty()) return std::nullopt;
    return _catalogues.back().content.customVersion();
}

}  // namespace eng
