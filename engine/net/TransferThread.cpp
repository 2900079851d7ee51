/*
 * Drives a curl multi handle on a thread of its own. Add and Remove queue commands under _mutex
 * and wake the loop; each pass applies them, lets curl move data, collects heads and finished
 * transfers, and sends the events through the ring or, while that is full, through _backlog.
 * _running is touched only on that thread until the destructor has joined it.
 */
#include "engine/net/TransferThread.h"

#include <curl/curl.h>

#include <algorithm>
#include <stdexcept>

namespace eng {

namespace {

constexpr int kIdleWaitMs = 1000;  // woken at once by new work; the time-out only bounds a lost wake-up
constexpr int kBacklogWaitMs = 1;  // the ring was full: try again soon

CURLM* Multi(void* multi) { return static_cast<CURLM*>(multi); }

}  // namespace

TransferThread::TransferThread() : _multi(curl_multi_init()) {
    if (!_multi) throw std::runtime_error("cannot create the transfer multiplexer");
    _thread = std::thread([this] { Run(); });
}

TransferThread::~TransferThread() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    // curl remembers a wake-up that comes between two polls, so the next poll returns at once
    // instead of sleeping out its time.
    curl_multi_wakeup(Multi(_multi));
    _thread.join();
    // With the thread joined, the handles can be detached from here; they must leave the multi
    // handle before it is cleaned up.
    for (auto& [easy, transfer] : _running) curl_multi_remove_handle(Multi(_multi), easy);
    _running.clear();
    curl_multi_cleanup(Multi(_multi));
}

void TransferThread::Add(std::shared_ptr<WireTransfer> transfer) {
    {
        std::lock_guard lock(_mutex);
        _commands.push_back({std::move(transfer), 0});
    }
    curl_multi_wakeup(Multi(_multi));
}

void TransferThread::Remove(uint64_t id) {
    {
        std::lock_guard lock(_mutex);
        _commands.push_back({nullptr, id});
    }
    curl_multi_wakeup(Multi(_multi));
}

bool TransferThread::NextEvent(TransferEvent& out) {
    const TransferEvent* front = _events.Front();
    if (!front) return false;
    // Moved out before Pop, which gives the slot back to the producer.
    out = std::move(*const_cast<TransferEvent*>(front));
    _events.Pop();
    return true;
}

void TransferThread::Run() {
    while (TakeCommands()) {
        int running = 0;
        curl_multi_perform(Multi(_multi), &running);
        Collect();
        const bool drained = Flush();
        curl_multi_poll(Multi(_multi), nullptr, 0, drained ? kIdleWaitMs : kBacklogWaitMs, nullptr);
    }
}

bool TransferThread::TakeCommands() {
    std::vector<Command> commands;
    {
        std::lock_guard lock(_mutex);
        // Tested before the swap, so commands still queued at the stop are dropped, not applied.
        if (_stopping) return false;
        commands.swap(_commands);
    }
    for (auto& command : commands) Apply(command);
    return true;
}

void TransferThread::Apply(Command& command) {
    if (!command.add) {
        auto it = std::find_if(_running.begin(), _running.end(),
                               [&](const auto& entry) { return entry.second->id() == command.id; });
        // The transfer may have ended before this command was read; then there is nothing to
        // remove.
        if (it == _running.end()) return;
        curl_multi_remove_handle(Multi(_multi), it->first);
        _running.erase(it);
        return;
    }
    void* easy = command.add->easy();
    if (CURLMcode code = curl_multi_add_handle(Multi(_multi), static_cast<CURL*>(easy)); code != CURLM_OK) {
        // curl did not accept this transfer and will send no message for it, so its end is posted
        // here.
        TransferEvent done = command.add->Finish(CURLE_FAILED_INIT);
        done.error = curl_multi_strerror(code);
        Post(std::move(done));
        return;
    }
    _running.emplace(easy, std::move(command.add));
}

// Heads first, so the main thread hears of an answer before anything that follows from it.
void TransferThread::Collect() {
    TransferEvent head;
    for (auto& [easy, transfer] : _running)
        if (transfer->TakeHead(head)) Post(std::move(head));
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(Multi(_multi), &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto it = _running.find(message->easy_handle);
        if (it == _running.end()) continue;
        // Copied now, since the message does not outlive the removal of its handle below.
        const CURLcode code = message->data.result;
        auto transfer = std::move(it->second);
        _running.erase(it);
        curl_multi_remove_handle(Multi(_multi), transfer->easy());
        TransferEvent done = transfer->Finish(code);
        // A head not taken until now still goes out ahead of the end.
        if (transfer->TakeHead(head)) Post(std::move(head));
        Post(std::move(done));
    }
}

void TransferThread::Post(TransferEvent event) {
    // While older events wait in the backlog, a new one queues behind them even if the ring has
    // room again, or it would overtake them.
    if (_backlog.empty() && _events.TryPush(event)) return;
    _backlog.push_back(std::move(event));
}

bool TransferThread::Flush() {
    while (!_backlog.empty() && _events.TryPush(_backlog.front())) _backlog.pop_front();
    return _backlog.empty();
}

}  // namespace eng
