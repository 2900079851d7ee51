#include "engine/image/ImageCodec.h"
#include "engine/gfx/Texture.h"
