#pragma once
#include "game/core/Consts.h"
