#include "engine/analytics/OutboxUploader.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/store/Outbox.h"

namespace eng {

namespace {

constexpr double kFirstBackoff = 1.0;
constexpr double kMaxBackoff = 60.0;
constexpr double kIdleRecheck = 1.0;  // how soon an empty outbox is looked at again
constexpr int kRequestTimeoutSeconds = 30;

std::string Body(const std::string& appId, const std::vector<OutboxRow>& rows) {
    using Json = nlohmann::ordered_json;
    Json events = Json::array();
    for (const OutboxRow& row : rows) {
        Json properties = row.properties ? Json::parse(*row.properties, nullptr, false) : Json();
        if (properties.is_discarded()) properties = Json();
        events.push_back({{"event_id", row.eventId},
                          {"kind", row.kind},
                          {"name", row.name},
                          {"properties", std::move(properties)},
                          {"time", row.time}});
    }
    return Json{{"app_id", appId}, {"events", std::move(events)}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::shared_ptr<OutboxUploader> OutboxUploader::Create(Config config) {
    auto outbox = Outbox::Open(config.file);
    if (!outbox) return nullptr;
    return std::shared_ptr<OutboxUploader>(new OutboxUploader(std::move(config), std::move(outbox)));
}

OutboxUploader::OutboxUploader(Config config, std::unique_ptr<Outbox> outbox)
    : _config(std::move(config)), _outbox(std::move(outbox)), _backoff(kFirstBackoff) {}

OutboxUploader::~OutboxUploader() = default;

void OutboxUploader::Poll(double now) {
    _now = now;
    if (_inFlight || now < _nextAttempt) return;
    const auto rows = _outbox->Pending(_config.service, kBatchSize);
    if (rows.empty()) {
        _nextAttempt = now + kIdleRecheck;
        return;
    }
    Send(rows);
}

void OutboxUploader::Send(const std::vector<OutboxRow>& rows) {
    std::vector<int64_t> seqs;
    for (const OutboxRow& row : rows) seqs.push_back(row.seq);
    auto request = WebRequest::Post(_config.url, Body(_config.appId, rows), "application/json");
    request->SetTimeout(kRequestTimeoutSeconds);
    _inFlight = true;
    request->OnComplete([weak = weak_from_this(), seqs = std::move(seqs)](WebRequest& answer) {
        if (auto self = weak.lock()) self->OnAnswer(answer, seqs);
    });
    request->Send();
}

void OutboxUploader::OnAnswer(const WebRequest& request, const std::vector<int64_t>& seqs) {
    _inFlight = false;
    const long code = request.responseCode();
    if (request.result() == WebResult::Success && code >= 200 && code < 300) {
        _outbox->SetState(seqs, OutboxState::Sent);
        _backoff = kFirstBackoff;
        _nextAttempt = _now;
    } else if (code >= 400 && code < 500) {
        _outbox->SetState(seqs, OutboxState::Rejected);
        Log::Warning(fmt::format("analytics upload: {} records refused by the receiver and dropped: {}", seqs.size(),
                                 request.error()));
        _nextAttempt = _now;
    } else {
        Log::Warning(fmt::format("analytics upload: {} (code {}), trying again in {} s", request.error(), code, _backoff));
        _nextAttempt = _now + _backoff;
        _backoff = std::min(_backoff * 2, kMaxBackoff);
    }
}

}  // namespace eng
