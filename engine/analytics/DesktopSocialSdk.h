#pragma once
#include "engine/analytics/ISocialSdk.h"

namespace eng {

class OutboxWriter;

// The social service on the desktop: initialises when it has an application id and records each
// activation in the outbox as service "social".
class DesktopSocialSdk : public ISocialSdk {
public:
    explicit DesktopSocialSdk(OutboxWriter& writer) : _writer(writer) {}

    bool IsInitialized() override { return _initialized; }
    void Init(const SocialConfig& config, const std::string& locale, std::function<void(bool shown)> onHide,
              std::function<void()> onComplete) override;
    void ActivateApp() override;

    // The host tells the service when the game window is hidden or shown again.
    void ReportShown(bool shown);

private:
    OutboxWriter& _writer;
    bool _initialized = false;
    std::string _locale;
    std::function<void(bool)> _onHide;
};

}  // namespace eng
