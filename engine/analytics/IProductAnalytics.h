#pragma once
#include <optional>
#include <string>

#include "engine/analytics/AnalyticsProperties.h"

namespace eng {

class GameObject;

enum class ProductAnalyticsMode { Normal = 0, Debug = 1, DebugOnly = 2 };

struct ProductAnalyticsConfig {
    std::string appId;
    std::string serverUrl;
    ProductAnalyticsMode mode = ProductAnalyticsMode::Normal;
    std::string timeZone;  // e.g. "+02:00"
};

// The product-analytics service: funnel events, user properties and super properties.
// Called on the main thread only.
class IProductAnalytics {
public:
    virtual ~IProductAnalytics() = default;

    // The service's per-frame part lives on a scene object the caller provides.
    virtual void AttachTo(GameObject& object) = 0;
    virtual void Start(const ProductAnalyticsConfig& config) = 0;
    virtual void EnableAttributionSharing() = 0;
    virtual void EnableLog(bool enabled) = 0;
    // A set of automatic-event flags: 1 app start, 2 app end, 16 app crash, 32 app install.
    virtual void EnableAutoTrack(int events) = 0;
    virtual std::string DeviceId() = 0;

    // properties: none for an event that has none.
    virtual void Track(const std::string& name, std::optional<AnalyticsProperties> properties) = 0;
    virtual void UserSet(AnalyticsProperties properties) = 0;
    virtual void SetSuperProperties(AnalyticsProperties properties) = 0;
};

}  // namespace eng
