#pragma once
#include "game/core/MonoSingleton.h"

// The memory watchdog: reads the device's memory from the host once per run and flags a device
// with less than 200 MB available as low on memory (GameData::IsANRService).
class VormelANRHandler : public MonoSingleton<VormelANRHandler> {
public:
    static constexpr const char* kTypeName = "VormelANRHandler";

    // Reads at the first call only; a failing host call logs and leaves the flag as it was.
    void GetMemory();

    bool isCheck = false;
};
