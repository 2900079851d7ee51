#pragma once
#include <string>

#include "game/tables/ITableItem.h"
#include "game/tables/TableFields.h"

// A cross-promotion offer for one app version; fields are the column names.
class AdTableData : public ITableItem {
public:
    int Id = 0;
    std::string Version;  // the app version the offer is shown in
    std::string Title;
    std::string Content;  // backslash-n stands for a line break
    std::string AppIcon;  // sprite name
    std::string AdIcon;   // sprite name
    std::string AdUrl;    // the offered app's link

    int Key() const override { return Id; }
    static const TableFields<AdTableData>& Fields();
};
