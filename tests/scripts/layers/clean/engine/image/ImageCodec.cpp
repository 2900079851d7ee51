#include <SDL_image.h>
#include "engine/image/ImageCodec.h"
