#include "engine/platform/sdl_render/SdlRenderer.h"
#include "tools/gen/Painter.cpp"
#include "game/ui/Screen.cpp"
#include "engine/host/DesktopHost.h"
