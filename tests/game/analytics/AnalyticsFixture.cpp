/*
 * Gives analytics tests an engine whose recorded events can be read back from the outbox file.
 * SetUp loads settings and opens preferences before it resets process state and builds the engine,
 * and installs the desktop services last. Tests record events, move time with Frames, then call
 * Rows or Names, which flush before reading. TearDown drops the engine first, then resets the
 * shared state and closes preferences.
 */
#include "tests/game/analytics/AnalyticsFixture.h"

#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/net/WebRequestPump.h"
#include "engine/settings/Settings.h"
#include "engine/store/Prefs.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AppAnalyticsSdk.h"
#include "game/core/GameData.h"
#include "tests/support/ProcessState.h"

namespace {

constexpr const char* kSettings = R"(
[app]
version = "1.2.0"
package_id = "com.vormel.test"

[analytics]
appId = "00112233445566778899aabbccddeeff"
serverUrl = ""
mode = "normal"
dependency_status = "available"

[analytics.social]
app_id = "123456"
client_token = "token"

[AttributionEventTokens]
total_ads_revenue_001 = "tok001"
total_ads_revenue_002 = "tok002"
total_ads_revenue_003 = "tok003"
total_ads_revenue_004 = "tok004"
total_ads_revenue_005 = "tok005"
total_ads_revenue_010 = "tok010"
total_ads_revenue_015 = "tok015"
)";

}  // namespace

void AnalyticsFixture::SetUp() {
    eng::Settings::LoadFromString(kSettings);
    eng::Prefs::Open(dir / "prefs.db");
    eng::Device::SetSystemMemorySize(3072);
    eng::Device::SetAppVersion("1.2.0");
    testsupport::ResetProcessState();
    engine = std::make_unique<eng::Engine>();
    engine->SetRenderEnabled(false);
    auto manual = std::make_unique<eng::ManualClock>(eng::DateTime::FromParts(2024, 3, 10, 9, 30));
    // Taken before the move below, because the engine then owns the clock; it must not be used
    // once TearDown has reset the engine.
    clock = manual.get();
    engine->SetClock(std::move(manual));
    engine->AddFrameHook(eng::FramePhase::HostMessages, [] { eng::WebRequestPump::Poll(); });
    auto services = std::make_unique<eng::DesktopAnalytics>(dir.path());
    desktop = services.get();
    eng::AnalyticsServices::Install(std::move(services));
}

void AnalyticsFixture::TearDown() {
    engine.reset();
    testsupport::ResetProcessState();
    eng::Prefs::Close();
    eng::Settings::Clear();
}

void AnalyticsFixture::Frames(int count) {
    for (int i = 0; i < count; ++i) engine->Tick(1.0f / 60);
}

std::vector<eng::OutboxRow> AnalyticsFixture::Rows(const std::string& service) {
    // The rows are read through a separate Outbox on the same file, so records not yet written
    // there would be absent without this flush.
    eng::AnalyticsServices::Flush();
    auto outbox = eng::Outbox::Open(desktop->outboxFile());
    std::vector<eng::OutboxRow> rows;
    for (auto& row : outbox->Tail(0))
        if (service.empty() || row.service == service) rows.push_back(std::move(row));
    return rows;
}

std::vector<std::string> AnalyticsFixture::Names(const std::string& service) {
    std::vector<std::string> names;
    for (const auto& row : Rows(service)) names.push_back(row.name);
    return names;
}

nlohmann::json AnalyticsFixture::Json(const eng::OutboxRow& row) {
    // A row without properties gives a null JSON value; malformed text makes parse throw.
    return row.properties ? nlohmann::json::parse(*row.properties) : nlohmann::json();
}

void AnalyticsFixture::StartAppAnalytics() {
    auto* sdk = eng::GameObject::Create("AppAnalytics")->AddComponent<AppAnalyticsSdk>();
    Frames(1);
    desktop->desktopApp().WaitIdle();
    // A failed ASSERT leaves just this helper, so the calling test carries on unless it checks
    // HasFatalFailure.
    ASSERT_EQ(sdk->status(), AppAnalyticsStatus::READY);
}
