#include "engine/analytics/NullAnalytics.h"
