#pragma once
#include <string>

namespace eng {

// Text the player copies and pastes. A window serves it through the desktop's clipboard
// (SetBackend); without one an in-memory clipboard stands in, so headless runs and tests read
// what was copied. Main thread only.
class Clipboard {
public:
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual void SetText(const std::string& text) = 0;
        // Empty when the clipboard holds no text.
        virtual std::string GetText() = 0;
    };

    static void SetText(const std::string& text);
    static std::string GetText();
    // The caller keeps the backend alive while it is installed; nullptr puts the in-memory one back.
    static void SetBackend(Backend* backend);
};

}  // namespace eng
