#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/CatalogueFile.h"

namespace eng {

// The loaded catalogues by id, in load order. An address held by several comes from the newest.
class CatalogueSet {
public:
    // Replaces a catalogue of the same id; either way it becomes the newest.
    void Put(const std::string& id, CatalogueFile catalogue);
    const CatalogueFile* Get(const std::string& id) const;
    const CatalogueEntry* Find(const std::string& address) const;
    // custom_version of the newest catalogue.
    std::optional<std::string> NewestVersion() const;
    void Clear() { _catalogues.clear(); }

private:
    struct Loaded {
        std::string id;
        CatalogueFile content;
    };
    std::vector<Loaded> _catalogues;
};

}  // namespace eng
