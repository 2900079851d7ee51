#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/analytics/IProductAnalytics.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "game/analytics/AnalyticProperties.h"
#include "game/analytics/EventName.h"
#include "game/analytics/ReportBuffer.h"

// The game's sender to product analytics, and the start of that service and of attribution when
// the boot scene starts. Events tracked before the start wait in reportDatas, in order.
class AnalyticDataHelper : public eng::Component {
public:
    static constexpr int kAutoTrackEvents = 51;  // app start, app end, app crash, app install

    // Settings from [analytics], read when the component wakes.
    bool enableLog = false;
    std::string appId;
    std::string serverUrl;
    eng::ProductAnalyticsMode mode = eng::ProductAnalyticsMode::Normal;

    static std::vector<ReportBuffer> reportDatas;
    static bool initialised;

    void Awake() override;
    void Start() override;

    static void Track(const std::string& eventName, const AnalyticProperties& properties);
    static void Track(const std::string& eventName);
    static void Track(EventName eventName, const AnalyticProperties& properties);
    static void Track(EventName eventName);
    // Handed to the service at once, started or not.
    static void UserSet(const std::string& name, AnalyticValue data);
    // Once the configuration tables have loaded: super properties and the A/B-test user properties.
    static void SetDataWaitConfig();

    // A new process as far as product analytics knows.
    static void ResetForTests();

private:
    static void Send(const std::string& eventName, const std::optional<AnalyticProperties>& properties);
    eng::Routine AttributionWait();
};
