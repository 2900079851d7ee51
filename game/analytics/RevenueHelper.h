#pragma once
#include <array>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/analytics/OneDayTopRevenue.h"

// Turns each paid ad impression into an attribution revenue record, impression events in app
// analytics, running revenue totals with five small threshold buckets, and one-time revenue
// milestones to attribution during the player's first day.
class RevenueHelper : public eng::Component {
public:
    static constexpr const char* kTotalKey = "Total_Ads_Revenue";
    static constexpr std::array<const char*, 14> kMilestones = {"001", "002", "003", "004", "005", "010", "015",
                                                                "020", "025", "030", "035", "040", "045", "050"};

    static RevenueHelper* Instance() { return s_instance.get(); }

    // Attribution event tokens by entry name ("total_ads_revenue_001"), from [AttributionEventTokens].
    std::map<std::string, std::string> tokens;
    OneDayTopRevenue oneDayTop;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // revenue in USD; placement is not used.
    void ReportAdmobRevenue(double revenue, const std::string& network, const std::string& unitName,
                            const std::string& format, const std::string& placement, const std::string& adPlatform);

private:
    static void AddToBuckets(double revenue);
    void ReportMilestones();

    static eng::Ref<RevenueHelper> s_instance;
};
