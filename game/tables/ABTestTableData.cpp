/*
 * Pairs each column of an A/B test row with the member it fills.
 */
#include "game/tables/ABTestTableData.h"

const TableFields<ABTestTableData>& ABTestTableData::Fields() {
    // Built at the first call and then shared, so the returned reference stays valid.
    static const auto fields = TableFields<ABTestTableData>()
                                   .Field("Id", &ABTestTableData::Id)
                                   .Field("Ver", &ABTestTableData::Ver)
                                   .Field("ApplyTest", &ABTestTableData::ApplyTest);
    return fields;
}
