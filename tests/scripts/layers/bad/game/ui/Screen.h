#pragma once
#include "game/analytics/Events.h"
#include "app/vormel/Main.h"
#include "engine/host/DesktopHost.h"
