#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ui/LayerBase.h"

// The short "AD Break" notice before a native open advertisement: each time it is shown it
// waits 3 s of game time, runs its action and hides itself.
class ADBreak : public LayerBase {
public:
    static constexpr float kShowSeconds = 3;

    static ADBreak* current() { return s_instance.get(); }

    std::function<void()> _callBack;

    void Awake() override;
    void OnEnable() override;

private:
    eng::Routine Countdown();

    static eng::Ref<ADBreak> s_instance;
};
