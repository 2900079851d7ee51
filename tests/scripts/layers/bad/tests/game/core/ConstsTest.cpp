#include <gtest/gtest.h>
#include <sqlite3.h>
#include "game/core/Missing.h"
