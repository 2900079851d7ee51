#pragma once

// Where the app-analytics suite stands in this run; it leaves INIT once and never changes again.
enum class AppAnalyticsStatus { INIT = 0, READY = 1, FAILED = 2 };

inline const char* AppAnalyticsStatusName(AppAnalyticsStatus status) {
    switch (status) {
        case AppAnalyticsStatus::INIT: return "INIT";
        case AppAnalyticsStatus::READY: return "READY";
        case AppAnalyticsStatus::FAILED: return "FAILED";
    }
    return "INIT";
}
