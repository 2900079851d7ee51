/*
 * Indexes the offers by app version when built and looks up the running version's offer.
 */
#include "game/tables/AdTable.h"

#include "engine/device/Device.h"

AdTable::AdTable() {
    Reload();
    for (const Row& row : mItemArray) _AdTableDatas.Set(row->Version, row);
}

AdTable::Row AdTable::GetAdData() const {
    const Row* row = _AdTableDatas.Find(eng::Device::appVersion());
    return row ? *row : nullptr;
}
