/*
 * Holds one deadline in a single component: Arm sets it, Disarm cancels it, and Update runs the
 * timeout action once when it passes. Arm and Disarm do nothing until AddTo has made the
 * component.
 */
#include "game/ads/AdHideWatchdog.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/settings/Settings.h"

eng::Ref<AdHideWatchdog> AdHideWatchdog::s_instance;

void AdHideWatchdog::AddTo(eng::GameObject* object, std::function<void()> onTimeout) {
    // A repeated call keeps the live component, even for another object, but replaces its action
    // and cancels a pending deadline.
    if (!s_instance) s_instance = object->AddComponent<AdHideWatchdog>();
    s_instance->_onTimeout = std::move(onTimeout);
    s_instance->_armed = false;
}

namespace {
constexpr const char* kTimeoutSetting = "ads.hide_timeout_s";
}  // namespace

void AdHideWatchdog::CheckSetting() {
    eng::Settings::KeepOnlyNumbersWithin(kTimeoutSetting, kShortestTimeoutSeconds, kLongestTimeoutSeconds);
}

double AdHideWatchdog::TimeoutSeconds() {
    const double seconds = eng::Settings::GetDouble(kTimeoutSetting, kDefaultTimeoutSeconds);
    // The range is tested again on reading: 0.5 or 4000 gives 120.
    return seconds >= kShortestTimeoutSeconds && seconds <= kLongestTimeoutSeconds ? seconds : kDefaultTimeoutSeconds;
}

void AdHideWatchdog::Arm() {
    if (!s_instance) return;
    s_instance->_armed = true;
    s_instance->_deadline = eng::Time::unscaledTime() + TimeoutSeconds();
}

void AdHideWatchdog::Disarm() {
    if (s_instance) s_instance->_armed = false;
}

bool AdHideWatchdog::armed() { return s_instance && s_instance->_armed; }

// Unscaled: the game time it would wait on stands still while the advertisement has it paused.
void AdHideWatchdog::Update() {
    if (!_armed || eng::Time::unscaledTime() < _deadline) return;
    // Cleared before the action runs, so an action that arms again keeps its new deadline.
    _armed = false;
    if (_onTimeout) _onTimeout();
}

void AdHideWatchdog::OnDestroy() {
    if (s_instance.get() == this) s_instance.Reset();
}
