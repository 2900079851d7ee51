#include <unistd.h>
#include "engine/image/ImageCodec.h"
