#pragma once
#include "game/ui/Screen.h"
#include "engine/core/Object.h"
#include "engine/platform/sdl_audio/SdlAudioDevice.h"
