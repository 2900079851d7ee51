/*
 * Pairs each column of the offer table with the member that receives its value.
 */
#include "game/tables/AdTableData.h"

const TableFields<AdTableData>& AdTableData::Fields() {
    // Built once, at the first call. A member not listed here is unknown to code that works
    // through Fields().
    static const auto fields = TableFields<AdTableData>()
                                   .Field("Id", &AdTableData::Id)
                                   .Field("Version", &AdTableData::Version)
                                   .Field("Title", &AdTableData::Title)
                                   .Field("Content", &AdTableData::Content)
                                   .Field("AppIcon", &AdTableData::AppIcon)
                                   .Field("AdIcon", &AdTableData::AdIcon)
                                   .Field("AdUrl", &AdTableData::AdUrl);
    return fields;
}
