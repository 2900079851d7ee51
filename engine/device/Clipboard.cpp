/*
 * Forwards copied text to the installed backend, or to one in-memory store while none is set,
 * choosing afresh on each call.
 */
#include "engine/device/Clipboard.h"

namespace eng {
namespace {

class MemoryClipboard : public Clipboard::Backend {
public:
    void SetText(const std::string& text) override { _text = text; }
    std::string GetText() override { return _text; }

private:
    std::string _text;
};

MemoryClipboard& ClipboardInMemory() {
    static MemoryClipboard memory;
    return memory;
}

// Hands out the pointer itself by reference, so SetBackend can replace it; the backend is not
// owned or deleted here.
Clipboard::Backend*& InstalledClipboard() {
    static Clipboard::Backend* current = nullptr;
    return current;
}

Clipboard::Backend& ServedClipboard() { return InstalledClipboard() ? *InstalledClipboard() : ClipboardInMemory(); }

}  // namespace

void Clipboard::SetText(const std::string& text) { ServedClipboard().SetText(text); }

std::string Clipboard::GetText() { return ServedClipboard().GetText(); }

void Clipboard::SetBackend(Backend* backend) { InstalledClipboard() = backend; }

}  // namespace eng
