#include <SDL.h>
#include "engine/platform/sdl_audio/SdlAudioDevice.h"
#include <yaml.h>
#include "Mixer.h"
#include "engine/adhost/AdPanel.h"
