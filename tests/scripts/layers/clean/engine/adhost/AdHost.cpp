#include "engine/host/DesktopHost.h"
