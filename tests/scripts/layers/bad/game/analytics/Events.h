#pragma once
#include "game/core/Consts.h"
#include "game/tables/Table.h"
#include "game/lobby/Lobby.h"
