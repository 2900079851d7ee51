#include "game/analytics/RevenueHelper.h"

#include <array>
#include <cmath>

#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/Engine.h"
#include "engine/core/TextUtil.h"
#include "engine/settings/Settings.h"
#include "engine/store/Prefs.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/analytics/AnalyticProperties.h"
#include "game/analytics/RevenueTotals.h"
#include "game/core/GameData.h"

eng::Ref<RevenueHelper> RevenueHelper::s_instance;

namespace {

constexpr double kMaxImpressionRevenue = 5.0;  // larger reports are taken for errors of the ad SDK
// Bucket n fires for about every n cents, at the single-precision n cents. Written as literals:
// float(n) * 0.01f rounds twice and puts bucket 5 at 0.049999997 instead of 0.05f.
constexpr std::array<float, 5> kBucketThresholds = {0.01f, 0.02f, 0.03f, 0.04f, 0.05f};

// A milestone's threshold is its code in cents, in single precision. That float is the one nearest
// the whole cents, so a total that has earned exactly them may sit up to half a float step below
// it (0.10 against 0.1f = 0.10000000149); double sums of impressions add far less. Two steps of
// the threshold absorb both, while a total short by any real fraction of a cent stays short.
constexpr int kMilestoneAllowanceSteps = 2;

float MilestoneThreshold(const char* code) { return static_cast<float>(std::stoi(code)) / 100.0f; }

double MilestoneAllowance(float threshold) {
    return kMilestoneAllowanceSteps * (static_cast<double>(std::nextafter(threshold, 1.0f)) - threshold);
}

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

    const AnalyticProperties impression{{"ad_platform", adPlatform}, {"ad_source", network}, {"ad_unit_name", unitName},
                                        {"ad_format", format},       {"value", revenue},     {"currency", "USD"}};
    RevenueTotals::Write(kTotalKey, RevenueTotals::Read(kTotalKey) + revenue);
    AddToBuckets(revenue);
    ReportMilestones();
    AnalyticHelper::TrackEvent("ad_impression_" + eng::Lower(format), impression);
    AnalyticHelper::TrackEvent("ad_impression_value", impression);
    AnalyticHelper::TrackEvent("ad_impression", impression);
}

void RevenueHelper::AddToBuckets(double revenue) {
    for (int n = 1; n <= static_cast<int>(kBucketThresholds.size()); ++n) {
        const std::string key = std::string(kTotalKey) + "_00" + std::to_string(n);
        const double total = RevenueTotals::Read(key) + revenue;
        RevenueTotals::Write(key, total);
        if (total < static_cast<double>(kBucketThresholds[n - 1])) continue;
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
        const float threshold = MilestoneThreshold(code);
        if (total + MilestoneAllowance(threshold) < threshold) continue;
        eng::Prefs::SetString(flag, "1");
        const auto token = tokens.find(std::string("total_ads_revenue_") + code);
        if (token != tokens.end()) AnalyticHelper::TrackAttributionEvent(token->second);
    }
}
