/*
 * Hands events, user properties and super properties to the product-analytics service. Awake fills
 * the fields that Start passes on, so it has to run first. The Track overloads end in the two
 * string forms, which choose by the static initialised flag between Send and the reportDatas
 * queue; Start sets the flag and then drains the queue. UserSet and SetDataWaitConfig do not look
 * at the flag and go straight to the service.
 */
#include "game/analytics/AnalyticDataHelper.h"

#include "engine/analytics/AnalyticsServices.h"
#include "engine/analytics/DeviceIdentity.h"
#include "engine/analytics/EventTime.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"
#include "game/core/GameData.h"
#include "game/core/GameLog.h"

// Static, so that Track can queue an event before a component exists.
std::vector<ReportBuffer> AnalyticDataHelper::reportDatas;
bool AnalyticDataHelper::initialised = false;

namespace {

// The match is case-sensitive. An empty text gives Normal silently, while an unknown one, such as
// "Debug", gives Normal with a warning.
eng::ProductAnalyticsMode ModeFromSetting(const std::string& text) {
    if (text == "debug") return eng::ProductAnalyticsMode::Debug;
    if (text == "debug_only") return eng::ProductAnalyticsMode::DebugOnly;
    if (!text.empty() && text != "normal") eng::Log::Warning("analytics.mode '" + text + "' unknown, using normal");
    return eng::ProductAnalyticsMode::Normal;
}

}  // namespace

void AnalyticDataHelper::Awake() {
    enableLog = eng::Settings::GetBool("analytics.enableLog", false);
    appId = eng::Settings::GetString("analytics.appId");
    serverUrl = eng::Settings::GetString("analytics.serverUrl");
    mode = ModeFromSetting(eng::Settings::GetString("analytics.mode", "normal"));
}

void AnalyticDataHelper::Start() {
    auto& product = eng::AnalyticsServices::Product();
    product.AttachTo(*eng::GameObject::Create("ProductAnalyticsSdk", gameObject()));
    product.Start({appId, serverUrl, mode, eng::EventTime::LocalOffset()});
    product.EnableAttributionSharing();
    product.EnableLog(enableLog);
    product.EnableAutoTrack(kAutoTrackEvents);
    eng::Log::Info("DeviceId   " + product.DeviceId());
    eng::AnalyticsServices::Attribution().AttachTo(*eng::GameObject::Create("AttributionSdk", gameObject()));
    // Set only after product.Start, because from here on Track calls the service directly instead
    // of queueing.
    initialised = true;

    // Refreshed before UserRetentionDay is read; SetDataWaitConfig keeps the same order.
    GameData::UpdateLastGamePlayed();
    UserSet("user_lt", GameData::UserRetentionDay());
    UserSet("user_ram", GameData::MemoryRam());
    UserSet("user_d_id", eng::DeviceIdentity::UniqueIdentifier());
    StartCoroutine(AttributionWait());

    // The queued events go out after the user properties set above. Emptying the static queue
    // first means that a second Start would not send them again.
    auto buffered = std::move(reportDatas);
    reportDatas.clear();
    for (const ReportBuffer& report : buffered) Send(report.eventName, report.datas);
}

eng::Routine AnalyticDataHelper::AttributionWait() {
    co_await eng::NextFrame{};
    // Looked up once, a frame after Start; if there is no record by then, the four properties
    // below are not sent.
    const auto record = eng::AnalyticsServices::Attribution().Attribution();
    if (!record) co_return;
    UserSet("user_network", record->network);
    UserSet("user_campaign", record->campaign);
    UserSet("user_adgroup", record->adgroup);
    UserSet("user_creative", record->creative);
}

void AnalyticDataHelper::Track(const std::string& eventName, const AnalyticProperties& properties) {
    if (initialised) Send(eventName, properties);
    else reportDatas.push_back({eventName, properties});
}

void AnalyticDataHelper::Track(const std::string& eventName) {
    if (initialised) Send(eventName, std::nullopt);
    else reportDatas.push_back({eventName, std::nullopt});
}

void AnalyticDataHelper::Track(EventName eventName, const AnalyticProperties& properties) {
    Track(EventNameText(eventName), properties);
}

void AnalyticDataHelper::Track(EventName eventName) { Track(EventNameText(eventName)); }

void AnalyticDataHelper::Send(const std::string& eventName, const std::optional<AnalyticProperties>& properties) {
    GameLog::Debug("[ProductAnalytics] {0}", eventName);
    // An event without properties stays nullopt, distinct from one with a present but empty set.
    std::optional<eng::AnalyticsProperties> sent;
    if (properties) sent = properties->ToServiceProperties();
    eng::AnalyticsServices::Product().Track(eventName, std::move(sent));
}

void AnalyticDataHelper::UserSet(const std::string& name, AnalyticValue data) {
    // Wrapped as a one-entry set so that the value takes the same conversion as event properties,
    // an AdType becoming its name.
    eng::AnalyticsServices::Product().UserSet(AnalyticProperties{{name, std::move(data)}}.ToServiceProperties());
}

void AnalyticDataHelper::SetDataWaitConfig() {
    const std::string abTest = GameData::ABTestName();
    AnalyticProperties super{{"abTest", abTest}, {"memoryRam", GameData::MemoryRam()}};
    GameData::UpdateLastGamePlayed();
    super.Set("lt", GameData::UserRetentionDay());
    eng::AnalyticsServices::Product().SetSuperProperties(super.ToServiceProperties());
    UserSet("user_ab", abTest);
    eng::Log::Info("AB测试" + abTest);
    UserSet("install_abtest", abTest);
}

void AnalyticDataHelper::ResetForTests() {
    reportDatas.clear();
    initialised = false;
}
