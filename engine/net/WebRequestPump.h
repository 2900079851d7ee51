#pragma once
#include <memory>

namespace eng {

class WebRequest;

// Owns the one transfer multiplexer. Poll advances every request without blocking; the engine calls
// it once per frame, and completion callbacks run from inside it.
class WebRequestPump {
public:
    static void Poll();
    static bool Idle();      // nothing in flight and no completion waiting to be delivered
    static void Shutdown();  // aborts everything without callbacks and frees the multiplexer

private:
    friend class WebRequest;
    static void Add(std::shared_ptr<WebRequest> request);
    static void Abort(WebRequest& request);
    static void Deliver(std::shared_ptr<WebRequest> request);  // completion to run on the next Poll
    static void CollectFinished();
};

}  // namespace eng
