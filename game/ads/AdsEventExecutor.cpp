/*
 * ExecuteInUpdate appends callables to a static queue under the mutex, and the component's Update
 * takes the whole batch and runs it. Because the queue is static, actions added before Initialize
 * has made the object wait there until its first Update. The lock covers the queue and its flag;
 * Initialize and IsActive read instance without it.
 */
#include "game/ads/AdsEventExecutor.h"

#include "engine/core/GameObject.h"

eng::Ref<AdsEventExecutor> AdsEventExecutor::instance;
std::mutex AdsEventExecutor::s_lock;
std::vector<std::function<void()>> AdsEventExecutor::adEventsQueue;
std::atomic<bool> AdsEventExecutor::adEventsQueueEmpty{true};

void AdsEventExecutor::ExecuteInUpdate(std::function<void()> action) {
    std::lock_guard lock(s_lock);
    adEventsQueue.push_back(std::move(action));
    adEventsQueueEmpty = false;
}

void AdsEventExecutor::Initialize() {
    if (IsActive()) return;
    eng::GameObject* object = eng::GameObject::Create(kObjectName);
    object->DontDestroyOnLoad();
    object->AddComponent<AdsEventExecutor>();
}

bool AdsEventExecutor::IsActive() { return instance && instance->gameObject()->activeInHierarchy(); }

void AdsEventExecutor::Awake() {
    instance = this;
    gameObject()->DontDestroyOnLoad();
}

void AdsEventExecutor::Update() {
    if (adEventsQueueEmpty) return;
    // Swapping under the lock and running after its release lets an action call ExecuteInUpdate
    // without deadlocking; what it adds runs in a later Update.
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(s_lock);
        actions.swap(adEventsQueue);
        adEventsQueueEmpty = true;
    }
    for (auto& action : actions)
        if (action) action();
}

void AdsEventExecutor::OnDisable() {
    if (instance.get() == this) instance.Reset();
}

void AdsEventExecutor::ResetForTests() {
    std::lock_guard lock(s_lock);
    instance.Reset();
    adEventsQueue.clear();
    adEventsQueueEmpty = true;
}
