#include "engine/platform/sdl_image/ImageCodec.h"
#include "engine/gfx/Texture.h"
