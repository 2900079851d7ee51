/*
 * Records product events and user properties in the shared outbox and, when a server is
 * configured, sets up an uploader that reads from the outbox file. Start creates the uploader,
 * AttachTo creates the pump component, and whichever runs second joins the two. The tracking
 * methods only write to the outbox, so they work the same with or without an uploader.
 */
#include "engine/analytics/DesktopProductAnalytics.h"

#include "engine/analytics/DeviceIdentity.h"
#include "engine/analytics/OutboxUploader.h"
#include "engine/analytics/OutboxWriter.h"
#include "engine/analytics/ProductAnalyticsPump.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/settings/Settings.h"

namespace eng {

namespace {

constexpr const char* kProductService = "product";
constexpr double kRetentionDays = 7;
constexpr double kQuitWaitSeconds = 1;

const char* ModeName(ProductAnalyticsMode mode) {
    switch (mode) {
        case ProductAnalyticsMode::Normal: return "normal";
        case ProductAnalyticsMode::Debug: return "debug";
        case ProductAnalyticsMode::DebugOnly: return "debug_only";
    }
    // Reached only by a value outside the enum; it keeps the function from ending without a
    // result.
    return "normal";
}

// A user-property row is named after its properties, so a listing reads "user_set user_lt".
std::string KeysOf(const AnalyticsProperties& properties) {
    std::string keys;
    // The comma goes in front of each key but the first: user_lt and level give "user_lt,level",
    // and an empty list gives "".
    for (const auto& entry : properties) keys += (keys.empty() ? "" : ",") + entry.first;
    return keys;
}

}  // namespace

void DesktopProductAnalytics::AttachTo(GameObject& object) {
    _pump = object.AddComponent<ProductAnalyticsPump>();
    // Start may have run already; if not, it hands the uploader over itself.
    if (_pump && _uploader) _pump->SetUploader(_uploader);
}

void DesktopProductAnalytics::Start(const ProductAnalyticsConfig& config) {
    Log::Info(std::string("product analytics: started, mode ") + ModeName(config.mode) + ", time zone " +
              config.timeZone + (config.serverUrl.empty() ? ", recording only" : ", uploading"));
    // An empty server address means recording only. A repeated Start keeps the first uploader, so
    // a changed configuration has no effect on it.
    if (config.serverUrl.empty() || _uploader) return;
    _uploader = OutboxUploader::Create({_writer.file(), config.serverUrl, config.appId,
                                        DeviceIdentity::UniqueIdentifier(), Settings::GetString("app.version"),
                                        Settings::GetDouble("analytics.sent_retention_days", kRetentionDays)});
    if (_pump && _uploader) _pump->SetUploader(_uploader);
}

void DesktopProductAnalytics::FinishUploads() {
    // The wait is bounded, one second by default, so a slow server cannot hold up quitting for
    // long.
    if (_uploader) _uploader->Finish(Settings::GetDouble("analytics.upload_quit_wait", kQuitWaitSeconds));
}

void DesktopProductAnalytics::EnableAttributionSharing() { Note("sharing data with attribution"); }

// The flags are only logged here; nothing is tracked because of them.
void DesktopProductAnalytics::EnableAutoTrack(int events) { Note("automatic events " + std::to_string(events)); }

std::string DesktopProductAnalytics::DeviceId() { return DeviceIdentity::UniqueIdentifier(); }

void DesktopProductAnalytics::Track(const std::string& name, std::optional<AnalyticsProperties> properties) {
    Note("track " + name);
    _writer.Record(kProductService, "event", name, std::move(properties));
}

void DesktopProductAnalytics::UserSet(AnalyticsProperties properties) {
    // The name is built in its own statement before the properties are moved; inside the Record
    // call the order of the two would not be certain.
    std::string name = KeysOf(properties);
    Note("user_set " + name);
    _writer.Record(kProductService, "user_set", std::move(name), std::move(properties));
}

void DesktopProductAnalytics::SetSuperProperties(AnalyticsProperties properties) {
    std::string name = KeysOf(properties);
    Note("super_properties " + name);
    _writer.Record(kProductService, "super_properties", std::move(name), std::move(properties));
}

void DesktopProductAnalytics::Note(const std::string& text) const {
    // Affects logging alone: the record is written whether _log is set or not.
    if (_log) eng::Log::Info("product analytics: " + text);
}

}  // namespace eng
