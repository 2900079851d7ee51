#pragma once
#include "engine/render/Canvas.h"
