#include <SDL_image.h>
#include "engine/platform/sdl_image/ImageCodec.h"
