#pragma once
#include "game/core/IUserPropertySink.h"
