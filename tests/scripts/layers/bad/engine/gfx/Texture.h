#pragma once
#include "engine/core/Object.h"
#include "engine/ui/Widget.h"
