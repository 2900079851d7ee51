/*
 * Ties the columns of the country table to row members, with a single field list built on first
 * use and shared by later callers.
 */
#include "game/tables/NationOrganic.h"

const TableFields<NationOrganic>& NationOrganic::Fields() {
    static const auto fields = TableFields<NationOrganic>()
                                   .Field("area", &NationOrganic::area)
                                   .Field("iso", &NationOrganic::iso)
                                   .Field("tier", &NationOrganic::tier)
                                   .Field("organic", &NationOrganic::organic);
    return fields;
}
