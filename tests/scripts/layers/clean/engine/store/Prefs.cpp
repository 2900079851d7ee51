#include <sqlite3.h>
#include "engine/core/Object.h"
