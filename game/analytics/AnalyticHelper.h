#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/DateTime.h"
#include "engine/core/Ref.h"
#include "game/analytics/AnalyticProperties.h"

// The game's sender to app analytics (dropped unless the suite is READY) and to the attribution
// service's token events; also keeps the app's time in the foreground. One per run: a second
// instance destroys its own object.
class AnalyticHelper : public eng::Component {
public:
    static AnalyticHelper* instance() { return s_instance.get(); }

    eng::DateTime startActiveTime;
    eng::DateTime lastActiveTime;
    float sessionDuration = 0;
    float playDuration = 0;
    float sessionTimeMinutes = 30;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

    // flag has no effect.
    static void TrackEvent(const std::string& name, const AnalyticProperties& data, bool flag = false);
    static void TrackEvent(const std::string& name, bool flag = false);
    static void TrackAttributionEvent(const std::string& token);

private:
    void OnForeground();
    void OnBackground();

    static eng::Ref<AnalyticHelper> s_instance;
};
