#include <unistd.h>
#include "engine/platform/sdl_image/ImageCodec.h"
