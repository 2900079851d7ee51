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

MemoryClipboard& Memory() {
    static MemoryClipboard memory;
    return memory;
}

Clipboard::Backend*& Current() {
    static Clipboard::Backend* current = nullptr;
    return current;
}

Clipboard::Backend& Served() { return Current() ? *Current() : Memory(); }

}  // namespace

void Clipboard::SetText(const std::string& text) { Served().SetText(text); }

std::string Clipboard::GetText() { return Served().GetText(); }

void Clipboard::SetBackend(Backend* backend) { Current() = backend; }

}  // namespace eng
