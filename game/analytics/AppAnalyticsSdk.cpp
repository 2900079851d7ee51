/*
 * Moves the suite's status from INIT to READY or FAILED through a chain of callbacks: a check, if
 * needed a repair and a second check, then OnFinalCheck, which initialises through the owner. The
 * callbacks hold the Shared block, not the component, so destroying the component midway only
 * leaves them a null owner.
 */
#include "game/analytics/AppAnalyticsSdk.h"

#include <exception>

#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/GameObject.h"
#include "game/core/GameLog.h"

eng::Ref<AppAnalyticsSdk> AppAnalyticsSdk::s_instance;

void AppAnalyticsSdk::Awake() {
    s_instance = this;
    gameObject()->DontDestroyOnLoad();
    std::lock_guard lock(_shared->ownerMutex);
    // The owner has to be in place before Start begins the check, or OnFinalCheck would find
    // nobody to initialise.
    _shared->owner = this;
}

void AppAnalyticsSdk::OnDestroy() {
    if (s_instance.get() == this) s_instance.Reset();
    // Waits for a continuation that is running on the task thread right now.
    std::lock_guard lock(_shared->ownerMutex);
    _shared->owner = nullptr;
}

void AppAnalyticsSdk::Start() {
    // The continuations keep the suite itself rather than looking it up from the task thread.
    eng::IAppAnalytics* suite = &eng::AnalyticsServices::App();
    suite->CheckDependencies([suite, shared = _shared](eng::DependencyStatus first) {
        // Repair is tried once: the result of the second check is final, whatever it is.
        if (first == eng::DependencyStatus::Available) return OnFinalCheck(shared, first);
        suite->FixDependencies([suite, shared] {
            suite->CheckDependencies([shared](eng::DependencyStatus again) { OnFinalCheck(shared, again); });
        });
    });
    GameLog::Debug("[AppAnalytics] initialising the app-analytics suite");
}

void AppAnalyticsSdk::OnFinalCheck(const std::shared_ptr<Shared>& shared, eng::DependencyStatus result) {
    // Held through RunInitialisation, so OnDestroy cannot finish while the owner is in use. The
    // mutex is not recursive, so an InitializeSdk override must not destroy the component from
    // this thread.
    std::lock_guard lock(shared->ownerMutex);
    if (result != eng::DependencyStatus::Available) {
        GameLog::Debug("[AppAnalytics] Could not resolve all dependencies: {0}", eng::DependencyStatusName(result));
        shared->status.store(AppAnalyticsStatus::FAILED);
        return;
    }
    GameLog::Debug("[AppAnalytics] Dependencies resolved: {0}", eng::DependencyStatusName(result));
    // With the owner gone, nothing is initialised and the status stays INIT.
    if (shared->owner) shared->owner->RunInitialisation();
}

void AppAnalyticsSdk::RunInitialisation() {
    // An override of InitializeSdk may throw; both handlers end the exception here, so that it
    // does not escape into the suite's task thread.
    try {
        InitializeSdk();
    } catch (const std::exception& e) {
        SetStatus(AppAnalyticsStatus::FAILED);
        GameLog::Debug("[AppAnalytics] initialisation failed, status {0}: {1}", AppAnalyticsStatusName(status()),
                       e.what());
    } catch (...) {
        SetStatus(AppAnalyticsStatus::FAILED);
        GameLog::Debug("[AppAnalytics] initialisation failed, status {0}: unknown error",
                       AppAnalyticsStatusName(status()));
    }
}

void AppAnalyticsSdk::InitializeSdk() {
    SetStatus(AppAnalyticsStatus::READY);
    GameLog::Debug("[AppAnalytics] status {0}", AppAnalyticsStatusName(status()));
    GameLog::Debug("[AppAnalytics] suite initialised, status {0}", AppAnalyticsStatusName(status()));
}
