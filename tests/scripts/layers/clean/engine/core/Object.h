#pragma once
#include <string>
#include <fmt/format.h>
