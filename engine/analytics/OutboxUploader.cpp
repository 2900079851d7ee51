/*
 * Drains the outbox to the receiver with one post in flight at a time. Poll reads pending rows;
 * Send turns them into one JSON body and hands their sequence numbers to the completion handler.
 * OnAnswer uses those numbers to mark the rows sent or rejected, or leaves them pending and lets
 * Retry set the wait. _inFlight and _nextAttempt hold back the next post from Poll. Finish does
 * not look at _nextAttempt: it measures its deadline on the steady clock and pumps the web
 * requests itself while it blocks the caller.
 */
#include "engine/analytics/OutboxUploader.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "engine/analytics/EventTime.h"
#include "engine/core/Clock.h"
#include "engine/core/Engine.h"
#include "engine/core/TextUtil.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestPump.h"
#include "engine/store/Outbox.h"

namespace eng {

namespace {

using Json = nlohmann::ordered_json;

constexpr double kFirstBackoff = 1.0;
constexpr double kMaxBackoff = 60.0;
constexpr double kMaxRetryAfter = 3600.0;  // a server asking for longer is taken to mean an hour
constexpr double kIdleRecheck = 1.0;       // how soon an empty outbox is looked at again
constexpr double kPruneInterval = 3600.0;
constexpr int kRequestTimeoutSeconds = 30;
constexpr int kFinalBatchLimit = 10000;  // a body of a few megabytes, well inside what a capture server takes
constexpr const char* kPlatform = "linux";

// "0123456789abcdef0123456789abcdef" as "01234567-89ab-cdef-0123-456789abcdef"; other ids as they are.
std::string UuidText(const std::string& id) {
    if (id.size() != 32) return id;
    return id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" + id.substr(16, 4) + "-" +
           id.substr(20);
}

// Events keep their name; a user-property record becomes the server's "$set"; other records
// (ad revenue, super properties, activation) are named by their kind and keep their name aside.
Json BatchEntry(const OutboxRow& row, const OutboxUploader::Config& config) {
    // With exceptions off, unreadable JSON yields a discarded value. That is not an object, so the
    // next line turns it into an empty one and the row is still sent.
    Json recorded = row.properties ? Json::parse(*row.properties, nullptr, false) : Json::object();
    if (!recorded.is_object()) recorded = Json::object();
    Json properties = Json::object();
    std::string event = row.name;
    if (row.kind == "user_set") {
        event = "$set";
        properties["$set"] = std::move(recorded);
    } else {
        properties = std::move(recorded);
        if (row.kind != "event") {
            event = row.kind;
            properties["name"] = row.name;
        }
    }
    // Set after the recorded properties, so these three win over recorded ones with the same key.
    properties["service"] = row.service;
    properties["platform"] = kPlatform;
    properties["$app_version"] = config.appVersion;
    return Json{{"event", event},
                {"distinct_id", config.distinctId},
                {"properties", std::move(properties)},
                {"timestamp", EventTime::WithOffset(row.time)},
                {"uuid", UuidText(row.eventId)}};
}

std::string Body(const OutboxUploader::Config& config, const std::vector<OutboxRow>& rows) {
    Json batch = Json::array();
    for (const OutboxRow& row : rows) batch.push_back(BatchEntry(row, config));
    // dump throws on invalid UTF-8 by default; replacing the bad bytes keeps one odd string from
    // stopping the whole batch.
    return Json{{"api_key", config.apiKey}, {"batch", std::move(batch)}}.dump(-1, ' ', false,
                                                                              Json::error_handler_t::replace);
}

std::string BatchUrl(std::string base) {
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/batch/";
}

// A 4xx means the batch itself is at fault, except a timeout (408) or a rate limit (429).
bool Refused(long code) { return code >= 400 && code < 500 && code != 408 && code != 429; }

// Retry-After as delta-seconds or as an HTTP date; none when absent or unreadable.
std::optional<double> RetryAfter(const std::string& value) {
    if (value.empty()) return std::nullopt;
    // A whole number settles it: "120" waits two minutes, and a negative one counts as no header
    // instead of being tried as a date.
    if (const auto seconds = ParseWhole<int>(value))
        return *seconds >= 0 ? std::optional<double>(*seconds) : std::nullopt;
    std::tm date{};
    const char* end = strptime(value.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &date);
    // Text left over after "GMT" makes the date unreadable.
    if (!end || *end) return std::nullopt;
    // timegm reads the fields as UTC. A date already past gives 0, a retry at the next Poll.
    return std::max(0.0, std::difftime(timegm(&date), std::time(nullptr)));
}

double Seconds() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

}  // namespace

std::shared_ptr<OutboxUploader> OutboxUploader::Create(Config config) {
    auto outbox = Outbox::Open(config.file);
    if (!outbox) return nullptr;
    return std::shared_ptr<OutboxUploader>(new OutboxUploader(std::move(config), std::move(outbox)));
}

// The url is built from _config, since the parameter has been moved from by then; this relies on
// _config being declared before _url.
OutboxUploader::OutboxUploader(Config config, std::unique_ptr<Outbox> outbox)
    : _config(std::move(config)),
      _url(BatchUrl(_config.serverUrl)),
      _outbox(std::move(outbox)),
      _backoff(kFirstBackoff) {}

// Defaulted here because Outbox is an incomplete type in the header, and unique_ptr needs the full
// type to delete it.
OutboxUploader::~OutboxUploader() = default;

void OutboxUploader::Poll(double now) {
    // Kept for OnAnswer and Retry, which have no time of their own and count the next attempt from
    // here.
    _now = now;
    if (now >= _nextPrune) {
        Engine* engine = Engine::TryCurrent();
        Prune(engine ? engine->clock().Now() : SystemClock().Now());
        _nextPrune = now + kPruneInterval;
    }
    // Rows stay pending until their answer arrives, so a second post now would read and send the
    // same ones again.
    if (_inFlight || now < _nextAttempt) return;
    const auto rows = _outbox->Pending(kBatchSize);
    if (rows.empty()) {
        _nextAttempt = now + kIdleRecheck;
        return;
    }
    Send(rows);
}

void OutboxUploader::Prune(DateTime now) {
    // 86'400 seconds a day: the default of 7 days moves the cutoff back by 604,800 seconds.
    const auto cutoff = now.AddSeconds(-_config.retentionDays * 86'400);
    const int64_t removed = _outbox->DeleteDoneBefore(EventTime::Stamp(cutoff));
    if (removed > 0) Log::Info(fmt::format("analytics upload: removed {} delivered records", removed));
}

void OutboxUploader::Finish(double waitSeconds) {
    const double deadline = Seconds() + waitSeconds;
    // The rows of a post still in flight are pending too, so the last batch waits until that post
    // is settled.
    if (!WaitForAnswer(deadline) || _failing) return;  // a struggling server is not pressed at quit
    const auto rows = _outbox->Pending(kFinalBatchLimit);
    if (rows.empty()) return;
    Send(rows);
    if (!WaitForAnswer(deadline))
        Log::Warning(fmt::format("analytics upload: no answer before quitting; {} records are sent again next run",
                                 rows.size()));
}

bool OutboxUploader::WaitForAnswer(double deadline) {
    // The answer is delivered from within WebRequestPump::Poll, which clears _inFlight through
    // OnAnswer; sleeping without polling would run into the deadline.
    while (_inFlight && Seconds() < deadline) {
        WebRequestPump::Poll();
        if (_inFlight) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return !_inFlight;
}

void OutboxUploader::Send(const std::vector<OutboxRow>& rows) {
    std::vector<int64_t> seqs;
    for (const OutboxRow& row : rows) seqs.push_back(row.seq);
    auto request = WebRequest::Post(_url, Body(_config, rows), "application/json");
    request->SetTimeout(kRequestTimeoutSeconds);
    // Set before Send, so that an answer delivered during that call would still clear it.
    _inFlight = true;
    // The weak pointer lets the uploader go away before its answer, which is then ignored.
    // weak_from_this needs an owning shared_ptr, which Create provides.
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
        _failing = false;
        // Due at once, so a backlog goes out batch after batch without the idle wait.
        _nextAttempt = _now;
    } else if (Refused(code)) {
        _outbox->SetState(seqs, OutboxState::Rejected);
        Log::Warning(fmt::format("analytics upload: {} records refused by the receiver and dropped: {}", seqs.size(),
                                 request.error()));
        _failing = false;
        _nextAttempt = _now;
    } else {
        Retry(request, code);
    }
}

void OutboxUploader::Retry(const WebRequest& request, long code) {
    const auto asked = RetryAfter(request.GetResponseHeader("Retry-After"));
    // A Retry-After of 7200 waits 3600 s. Without the header the waits run 1, 2, 4, 8, 16, 32,
    // then 60 s.
    const double wait = asked ? std::min(*asked, kMaxRetryAfter) : _backoff;
    Log::Warning(fmt::format("analytics upload: {} (code {}), trying again in {} s", request.error(), code, wait));
    _failing = true;
    _nextAttempt = _now + wait;
    // Doubles even when the server named the wait; a 2xx answer sets it back to 1 s.
    _backoff = std::min(_backoff * 2, kMaxBackoff);
}

}  // namespace eng
