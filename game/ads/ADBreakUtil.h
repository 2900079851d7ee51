#pragma once
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "game/core/Singleton.h"

namespace eng {
class Animator;
}

// Shows the ad-break screen under "Canvas", made once from its template and reused.
class ADBreakUtil : public Singleton<ADBreakUtil> {
public:
    static constexpr const char* kPrefab = "LocalUI/Prefabs/Layers/AdBreak";
    static constexpr const char* kState = "ad_break";

    // Completes once the screen is on display (or its template failed). The action runs when
    // its 3 s are over; only the action given when the screen is first made is kept.
    eng::Task<> Show(std::function<void()> callback);

private:
    friend class Singleton<ADBreakUtil>;
    ADBreakUtil() = default;

    eng::ObjectRef s_canvas;
    eng::Ref<eng::Animator> _animator;
    eng::ObjectRef _obj;
};
