#pragma once
#include "game/analytics/Events.h"
#include "tools/gen/Painter.h"
