#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class GameObject;
}

// A host that never reports the hide of an advertisement it showed would leave the game paused
// for good. Armed by a show report and disarmed by a hide report; when ads.hide_timeout_s of
// unscaled time pass in between, it resumes the game as a hide would.
class AdHideWatchdog : public eng::Component {
public:
    static constexpr double kDefaultTimeoutSeconds = 120;
    static constexpr double kShortestTimeoutSeconds = 1;
    static constexpr double kLongestTimeoutSeconds = 3600;

    // At start: an ads.hide_timeout_s outside its range is refused with a log line.
    static void CheckSetting();

    static void AddTo(eng::GameObject* object, std::function<void()> onTimeout);
    static void Arm();
    static void Disarm();
    static bool armed();
    static double TimeoutSeconds();

    void Update() override;
    void OnDestroy() override;

private:
    std::function<void()> _onTimeout;
    bool _armed = false;
    double _deadline = 0;

    static eng::Ref<AdHideWatchdog> s_instance;
};
