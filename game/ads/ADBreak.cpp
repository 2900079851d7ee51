/*
 * The action runs before the object deactivates itself, and the instance that woke last is the
 * current one.
 */
#include "game/ads/ADBreak.h"

#include "engine/core/GameObject.h"

eng::Ref<ADBreak> ADBreak::s_instance;

void ADBreak::Awake() { s_instance = this; }

void ADBreak::OnEnable() { StartCoroutine(Countdown()); }

eng::Routine ADBreak::Countdown() {
    co_await eng::WaitForSeconds(kShowSeconds);
    if (_callBack) _callBack();
    gameObject()->SetActive(false);
}
