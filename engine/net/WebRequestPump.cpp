#include "engine/net/WebRequestPump.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/net/TransferThread.h"
#include "engine/net/WebRequest.h"

namespace eng {

namespace {

struct PumpState {
    CURLM* multi = nullptr;
    std::unordered_map<CURL*, std::shared_ptr<WebRequest>> active;
    // Sent from inside a transfer callback, where the multiplexer must not be touched.
    std::vector<std::shared_ptr<WebRequest>> pending;
    std::vector<std::shared_ptr<WebRequest>> aborting;
    std::vector<std::shared_ptr<WebRequest>> finished;  // completion not yet delivered
    std::vector<std::shared_ptr<WebRequest>> paused;    // out of budget, in the order they stopped
    std::chrono::steady_clock::time_point pollStart;
    bool performing = false;
    // Requests the transfer thread runs, by the id their events carry.
    std::unique_ptr<TransferThread> thread;
    std::unordered_map<uint64_t, std::shared_ptr<WebRequest>> wired;
    uint64_t lastId = 0;

    ~PumpState() { WebRequestPump::Shutdown(); }
};

PumpState& State() {
    static PumpState state;
    return state;
}

bool IsFileUrl(std::string_view url) {
    constexpr std::string_view scheme = "file:";
    return url.size() >= scheme.size() && std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
               return a == std::tolower(static_cast<unsigned char>(b));
           });
}

}  // namespace

void WebRequestPump::Add(std::shared_ptr<WebRequest> request) {
    auto& state = State();
    const bool file = IsFileUrl(request->url());
    if (request->_sink && !file) return AddWired(std::move(request));
    if (state.performing) {
        state.pending.push_back(std::move(request));
        return;
    }
    if (!state.multi) state.multi = curl_multi_init();
    if (!state.multi) throw std::runtime_error("cannot create the transfer multiplexer");
    auto* easy = static_cast<CURL*>(request->Prepare());
    if (file) {
        // A local read, as quick as a step of the multiplexer: done at once, so the caller may
        // see it finished in the same frame; its callbacks still run from the next Poll.
        request->Complete(curl_easy_perform(easy));
        state.finished.push_back(std::move(request));
        return;
    }
    if (CURLMcode code = curl_multi_add_handle(state.multi, easy); code != CURLM_OK) {
        request->Finish(WebResult::ConnectionError, curl_multi_strerror(code));
        state.finished.push_back(std::move(request));
        return;
    }
    state.active.emplace(easy, std::move(request));
}

void WebRequestPump::AddWired(std::shared_ptr<WebRequest> request) {
    auto& state = State();
    const uint64_t id = ++state.lastId;
    auto transfer = request->HandOver(id, request->_sink);
    if (!state.thread) state.thread = std::make_unique<TransferThread>();
    state.wired.emplace(id, std::move(request));
    state.thread->Add(std::move(transfer));
}

void WebRequestPump::Abort(WebRequest& request) {
    auto& state = State();
    auto self = request.shared_from_this();
    if (request._wire) {
        // The sink takes nothing more from here on, whenever the thread lets the transfer go.
        request._wire->Cancel();
        state.thread->Remove(request._wire->id());
        state.wired.erase(request._wire->id());
        request.DropWire();
        request.Finish(WebResult::ConnectionError, "Request aborted");
        state.finished.push_back(std::move(self));
        return;
    }
    std::erase(state.paused, self);
    if (auto it = std::find(state.pending.begin(), state.pending.end(), self); it != state.pending.end()) {
        state.pending.erase(it);
    } else if (state.performing) {
        // Its callbacks now refuse data; it is taken out once curl_multi_perform has returned.
        request._abortRequested = true;
        state.aborting.push_back(self);
        return;
    } else if (auto* easy = static_cast<CURL*>(request._easy); easy && state.active.erase(easy)) {
        curl_multi_remove_handle(state.multi, easy);
    }
    request.Finish(WebResult::ConnectionError, "Request aborted");
    state.finished.push_back(std::move(self));
}

void WebRequestPump::Deliver(std::shared_ptr<WebRequest> request) { State().finished.push_back(std::move(request)); }

void WebRequestPump::CollectFinished() {
    auto& state = State();
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(state.multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The message belongs to curl and becomes invalid once the handle is removed, so both
        // values are copied out first.
        CURL* easy = message->easy_handle;
        CURLcode code = message->data.result;
        auto it = state.active.find(easy);
        if (it == state.active.end()) continue;
        // Takes the reference over before the erase, which could otherwise destroy the request.
        auto request = std::move(it->second);
        state.active.erase(it);
        curl_multi_remove_handle(state.multi, easy);
        request->Complete(code);
        state.finished.push_back(std::move(request));
    }
}

void WebRequestPump::Poll() {
    auto& state = State();
    if (state.multi) {
        int running = 0;
        state.pollStart = std::chrono::steady_clock::now();
        state.performing = true;
        ResumePaused();
        curl_multi_perform(state.multi, &running);
        state.performing = false;

        for (auto& request : std::exchange(state.aborting, {})) Abort(*request);

        CollectFinished();
        for (auto& request : std::exchange(state.pending, {})) Add(std::move(request));
        curl_multi_poll(state.multi, nullptr, 0, 0, nullptr);
    }
    ReceiveTransferEvents();
    // Callbacks may send or abort requests; they see the pump in a settled state.
    for (auto& request : std::exchange(state.finished, {})) request->Notify();
}

// Handler steps may abort or send requests, so nothing is held across them but the request.
void WebRequestPump::ReceiveTransferEvents() {
    auto& state = State();
    if (!state.thread) return;
    TransferEvent event;
    while (state.thread->NextEvent(event)) {
        auto it = state.wired.find(event.id);
        if (it == state.wired.end()) continue;  // aborted meanwhile
        auto request = it->second;
        if (event.kind == TransferEvent::Kind::Head) {
            request->ApplyHead(event.head);
            continue;
        }
        state.wired.erase(it);
        request->ApplyDone(event);
        state.finished.push_back(std::move(request));
    }
    if (state.wired.empty()) return;
    std::vector<std::shared_ptr<WebRequest>> running;
    running.reserve(state.wired.size());
    for (const auto& [id, request] : state.wired) running.push_back(request);
    for (auto& request : running) request->ReportProgress();
}

// The time is counted from the start of the Poll and shared by its requests. It is checked before
// a chunk is handled, so a chunk begun just inside the budget is still finished.
bool WebRequestPump::PauseForBudget(WebRequest& request) {
    auto& state = State();
    if (!state.performing) return false;
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - state.pollStart;
    if (spent.count() < kPollBudgetMs) return false;
    state.paused.push_back(request.shared_from_this());
    return true;
}

// Unpausing hands the held chunk over at once, inside curl_easy_pause, so this runs as part of the
// perform step; a request whose chunk lands past the budget pauses again and keeps its place.
void WebRequestPump::ResumePaused() {
    auto& state = State();
    // The list is swapped out because a request that pauses again is appended to state.paused
    // during this very loop.
    for (auto& request : std::exchange(state.paused, {}))
        if (auto* easy = static_cast<CURL*>(request->_easy); easy && !request->_abortRequested)
            curl_easy_pause(easy, CURLPAUSE_CONT);
}

bool WebRequestPump::Idle() {
    auto& state = State();
    return state.active.empty() && state.pending.empty() && state.finished.empty() && state.wired.empty();
}

void WebRequestPump::Shutdown() {
    auto& state = State();
    state.thread.reset();
    for (auto& [id, request] : state.wired) {
        request->DropWire();
        request->Finish(WebResult::ConnectionError, "Request aborted");
    }
    state.wired.clear();
    for (auto& [easy, request] : state.active) {
        curl_multi_remove_handle(state.multi, easy);
        request->Finish(WebResult::ConnectionError, "Request aborted");
    }
    for (auto& request : state.pending) request->Finish(WebResult::ConnectionError, "Request aborted");
    state.active.clear();
    state.pending.clear();
    state.aborting.clear();
    state.finished.clear();
    state.paused.clear();
    if (state.multi) curl_multi_cleanup(state.multi);
    state.multi = nullptr;
}

}  // namespace eng
