#include "game/analytics/Sink.h"
#include "game/tables/Table.h"
#include <nlohmann/json.hpp>
