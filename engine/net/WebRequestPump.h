#pragma once
#include <memory>

namespace eng {

class WebRequest;

// Drives every web request; the engine calls Poll once per frame, and completion callbacks run
// from inside it, on the main thread, in the order the requests ended.
//
// Threads: HTTP(S) requests whose receiver is one of the engine's own (memory, file) run on the
// transfer thread (TransferThread), which receives, writes and hashes their bodies whatever the
// frame rate and crosses back only with heads and ends; Poll hands those to the receivers.
// HTTP(S) requests whose receiver's data steps are the program's own stay on the main thread's
// multiplexer, which Poll advances without blocking: one Poll hands such receivers data for
// about kPollBudgetMs, and a fast download pauses there and goes on in the next Poll. A file://
// read is local and is done at once, when it is sent.
class WebRequestPump {
public:
    static constexpr double kPollBudgetMs = 2.0;

    static void Poll();
    static bool Idle();      // nothing in flight and no completion waiting to be delivered
    static void Shutdown();  // aborts everything without callbacks, stops the transfer thread

private:
    friend class WebRequest;
    static void Add(std::shared_ptr<WebRequest> request);
    static void AddWired(std::shared_ptr<WebRequest> request);
    static void ReceiveTransferEvents();
    static void Abort(WebRequest& request);
    static void Deliver(std::shared_ptr<WebRequest> request);  // completion to run on the next Poll
    static void CollectFinished();
    // True once this Poll has spent its budget; the request then waits for the next Poll.
    static bool PauseForBudget(WebRequest& request);
    static void ResumePaused();
};

}  // namespace eng
