#pragma once
#include "engine/device/Clipboard.h"

namespace eng {

// The desktop's clipboard through SDL; needs SDL's video up, so the window installs it.
class SdlClipboard : public Clipboard::Backend {
public:
    void SetText(const std::string& text) override;
    std::string GetText() override;
};

}  // namespace eng
