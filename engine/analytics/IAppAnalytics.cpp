/*
 * Gives a dependency status as text; a value outside the enum leaves the switch and reads
 * "Unknown".
 */
#include "engine/analytics/IAppAnalytics.h"

namespace eng {

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableUpdateRequired: return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    }
    return "Unknown";
}

}  // namespace eng
