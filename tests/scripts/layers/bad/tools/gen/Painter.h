#pragma once
#include "app/vormel/Main.h"
#include <curl/curl.h>
