#pragma once
#include <string>

#include "game/tables/ITableItem.h"
#include "game/tables/TableFields.h"

// The A/B test that applies to one app version; fields are the column names.
class ABTestTableData : public ITableItem {
public:
    int Id = 0;
    std::string Ver;        // an app version string
    std::string ApplyTest;  // the test's name

    int Key() const override { return Id; }
    static const TableFields<ABTestTableData>& Fields();
};
