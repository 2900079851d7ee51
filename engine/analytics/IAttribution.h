#pragma once
#include <optional>
#include <string>

namespace eng {

class GameObject;

// Where the install came from, as the attribution service knows it.
struct AttributionRecord {
    std::string network;
    std::string campaign;
    std::string adgroup;
    std::string creative;
};

struct AdRevenueRecord {
    std::string source;
    double revenue = 0;
    std::string currency;
    std::string network;
};

// The attribution service: install attribution, ad-revenue records and token events.
// Called on the main thread only.
class IAttribution {
public:
    virtual ~IAttribution() = default;

    // Starts the service with its own configuration on a scene object the caller provides.
    virtual void AttachTo(GameObject& object) = 0;
    // None until the service knows the install's attribution.
    virtual std::optional<AttributionRecord> Attribution() = 0;
    virtual void TrackAdRevenue(const AdRevenueRecord& record) = 0;
    virtual void TrackEvent(const std::string& token) = 0;
};

}  // namespace eng
