#pragma once
#include "engine/gfx/Texture.h"
