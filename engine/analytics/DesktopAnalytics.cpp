/*
 * Hands one shared OutboxWriter to all four services, so their records land in one file.
 */
#include "engine/analytics/DesktopAnalytics.h"

namespace eng {

DesktopAnalytics::DesktopAnalytics(const std::filesystem::path& dataDir)
    : _writer(dataDir / "analytics.db"), _product(_writer), _app(_writer), _attribution(_writer), _social(_writer) {}

}  // namespace eng
