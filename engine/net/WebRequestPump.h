#pragma once
#include <memory>

namespace eng {

class WebRequest;

// Owns the one transfer multiplexer. Poll advances every request without blocking; the engine calls
// it once per frame, and completion callbacks run from inside it. One Poll hands receivers data
// for about kPollBudgetMs: a fast download pauses there and goes on in the next Poll, so it
// cannot stretch a frame.
class WebRequestPump {
public:
    static constexpr double kPollBudgetMs = 2.0;

    static void Poll();
    static bool Idle();      // nothing in flight and no completion waiting to be delivered
    static void Shutdown();  // aborts everything without callbacks and frees the multiplexer

private:
    friend class WebRequest;
    static void Add(std::shared_ptr<WebRequest> request);
    static void Abort(WebRequest& request);
    static void Deliver(std::shared_ptr<WebRequest> request);  // completion to run on the next Poll
    static void CollectFinished();
    // True once this Poll has spent its budget; the request then waits for the next Poll.
    static bool PauseForBudget(WebRequest& request);
    static void ResumePaused();
};

}  // namespace eng
