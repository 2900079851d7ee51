#include <gtest/gtest.h>
#include <sqlite3.h>
#include <httplib.h>
#include "engine/platform/sdl_render/SdlRenderer.h"
#include "app/vormel/Main.cpp"
