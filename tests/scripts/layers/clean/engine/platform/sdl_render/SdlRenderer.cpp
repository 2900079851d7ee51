#include <SDL.h>
#include <fontconfig/fontconfig.h>
#include "engine/gfx/Texture.h"
#include "engine/platform/sdl_render/SdlRenderer.h"
