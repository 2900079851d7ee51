#pragma once
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Runs queued actions on the main thread in the next frame; the one ads piece other threads
// may append to.
class AdsEventExecutor : public eng::Component {
public:
    static constexpr const char* kObjectName = "AdsEventExecutor";

    static void ExecuteInUpdate(std::function<void()> action);
    // Creates the queue's object unless one is active.
    static void Initialize();
    static bool IsActive();

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    static void ResetForTests();

private:
    static eng::Ref<AdsEventExecutor> instance;
    static std::mutex s_lock;
    static std::vector<std::function<void()>> adEventsQueue;
    // Read by the frame step without the lock.
    static std::atomic<bool> adEventsQueueEmpty;
};
