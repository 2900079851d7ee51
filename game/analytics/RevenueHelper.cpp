#include "game/analytics/RevenueHelper.h"


#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/Engine.h"
#include "engine/core/TextUtil.h"
#include "engine/store/Prefs.h"
#include "engine/settings/Settings.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/analytics/AnalyticProperties.h"
#include "game/analytics/RevenueTotals.h"
#include "game/core/GameData.h"

eng::Ref<RevenueHelper> RevenueHelper::s_instance;

namespace {

constexpr double kMaxImpressionRevenue = 5.0;  // larger reports are taken for errors of the ad SDK
constexpr int kBuckets = 5;
// Revenue sums carry rounding of a few ulps; a total that lands that far below a milestone has reached it.
constexpr double kMilestoneTolerance = 1e-9;

// Bucket n fires for about every n cents; its threshold is the single-precision n cents.
double BucketThreshold(int n) { return static_cast<double>(static_cast<float>(n) * 0.01f); }

}  // namespace

void RevenueHelper::Awake() {
    s_instance = this;
    for (const char* code : kMilestones) {
        const std::string name = std::string("total_ads_revenue_") + code;
        if (eng::Settings::Has("AttributionEventTokens." + name))
            tokens[name] = eng::Settings::GetString("AttributionEventTokens." + name);
    }
}

void RevenueHelper::Start() {
    const std::string url = eng::Settings::GetString("analytics.revenue_settings_url");
    if (!url.empty()) StartCoroutine(oneDayTop.Download(url));
}

void RevenueHelper::OnDestroy() {
    if (s_instance.get() == this) s_instance.Reset();
}

void RevenueHelper::ReportAdmobRevenue(double revenue, const std::string& network, const std::string& unitName,
                                       const std::string& format, const std::string&, const std::string& adPlatform) {
    if (revenue > kMaxImpressionRevenue) return;
    eng::AnalyticsServices::Attribution().TrackAdRevenue(
        {adPlatform == "admob" ? "admob_sdk" : "applovin_max_sdk", revenue, "USD", network});

    const AnalyticProperties impression{{"ad_platform", adPlatform}, {"ad_source", network},
                                        {"ad_unit_name", unitName},  {"ad_format", format},
                                        {"value", revenue},          {"currency", "USD"}};
    RevenueTotals::Write(kTotalKey, RevenueTotals::Read(kTotalKey) + revenue);
    AddToBuckets(revenue);
    ReportMilestones();
    AnalyticHelper::TrackEvent("ad_impression_" + eng::Lower(format), impression);
    AnalyticHelper::TrackEvent("ad_impression_value", impression);
    AnalyticHelper::TrackEvent("ad_impression", impression);
}

void RevenueHelper::AddToBuckets(double revenue) {
    for (int n = 1; n <= kBuckets; ++n) {
        const std::string key = std::string(kTotalKey) + "_00" + std::to_string(n);
        const double total = RevenueTotals::Read(key) + revenue;
        RevenueTotals::Write(key, total);
        if (total < BucketThreshold(n)) continue;
        AnalyticHelper::TrackEvent(key, {{"currency", "USD"}, {"value", total}});
        RevenueTotals::Write(key, 0);
    }
}

void RevenueHelper::ReportMilestones() {
    const eng::DateTime now = eng::Engine::Current().clock().Now();
    if (now.TotalDaysSince(GameData::UserFirstGamePlayedDate()) >= 1) return;
    const double total = RevenueTotals::Read(kTotalKey);
    for (const char* code : kMilestones) {
        const std::string flag = std::string("IsReport_Ads_Revenue_") + code;
        if (eng::Prefs::GetString(flag, "0") == "1") continue;
        if (total + kMilestoneTolerance < std::stoi(code) / 100.0) continue;
        eng::Prefs::SetString(flag, "1");
        const auto token = tokens.find(std::string("total_ads_revenue_") + code);
        if (token != tokens.end()) AnalyticHelper::TrackAttributionEvent(token->second);
    }
}
