#pragma once

// Where the usable copy of a resource file lives. Bit 1: the packaged copy, bit 2: the cache copy.
enum ResState {
    ResState_Error = 0,
    ResState_UseLocal = 1,
    ResState_UseDownloaded = 2,
    ResState_UseRemote = 3,
    ResState_NeedUpdate = 16,
    ResState_InUpdate = 32,
};
