/*
 * Passes text to and from SDL's clipboard: a failed write is logged, and a null read gives an
 * empty string.
 */
#include "engine/platform/sdl_window/SdlClipboard.h"

#include <SDL.h>

#include "engine/log/Log.h"

namespace eng {

void SdlClipboard::SetText(const std::string& text) {
    if (SDL_SetClipboardText(text.c_str()) != 0)
        Log::Warning(std::string("cannot copy to the clipboard: ") + SDL_GetError());
}

std::string SdlClipboard::GetText() {
    char* text = SDL_GetClipboardText();
    if (!text) return {};
    std::string out = text;
    // SDL allocated the buffer, so SDL_free must release it.
    SDL_free(text);
    return out;
}

}  // namespace eng
