/*
 * Reads two content timeouts from the settings, each held to its own range; the boot check and the
 * readers share the same limits, so they agree on which values count.
 */
#include "game/core/ContentTimeouts.h"

#include <cmath>

#include "engine/settings/Settings.h"

namespace {
constexpr const char* kCatalogSetting = "content.catalog_timeout";
constexpr const char* kRequestSetting = "content.request_timeout";

double SecondsWithin(const char* key, double least, double most, double fallback) {
    const double seconds = eng::Settings::GetDouble(key, fallback);
    // NaN fails both comparisons, so it takes the fallback as well.
    return seconds >= least && seconds <= most ? seconds : fallback;
}
}  // namespace

void ContentTimeouts::CheckSettings() {
    eng::Settings::KeepOnlyNumbersWithin(kCatalogSetting, kShortestCatalogSeconds, kLongestCatalogSeconds);
    eng::Settings::KeepOnlyNumbersWithin(kRequestSetting, kShortestRequestSeconds, kLongestRequestSeconds);
}

double ContentTimeouts::CatalogSeconds() {
    return SecondsWithin(kCatalogSetting, kShortestCatalogSeconds, kLongestCatalogSeconds, kDefaultCatalogSeconds);
}

int ContentTimeouts::RequestSeconds() {
    // The range is checked before rounding: 0.6 gives 60, while 1.5 becomes 2.
    return static_cast<int>(std::lround(
        SecondsWithin(kRequestSetting, kShortestRequestSeconds, kLongestRequestSeconds, kDefaultRequestSeconds)));
}
