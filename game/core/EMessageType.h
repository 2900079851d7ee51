#pragma once

// Names of the UI messages exchanged through the engine's messenger.
struct EMessageType {
    static constexpr const char* LanguagleChangeUI = "LanguagleChangeUI";
    static constexpr const char* NativeClose = "NativeClose";
};
