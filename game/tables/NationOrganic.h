#pragma once
#include <string>

#include "game/tables/TableFields.h"

// One row of the install-country table, read from the packaged JSON list and the downloaded
// table text alike.
class NationOrganic {
public:
    std::string area;  // not used by the game
    std::string iso;   // ISO 3166 two-letter code, upper case: the key
    int tier = 0;      // not used by the game
    int organic = 0;   // 0: installs from this country never count as organic

    static const TableFields<NationOrganic>& Fields();
};
