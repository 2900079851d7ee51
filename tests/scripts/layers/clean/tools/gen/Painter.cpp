#include <cairo.h>
#include <sndfile.h>
#include "game/tables/Table.h"
