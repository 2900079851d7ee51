#pragma once
#include <functional>
#include <string>

namespace eng {

struct SocialConfig {
    std::string appId;
    std::string clientToken;
    bool cookie = true;
    bool logging = true;
    bool status = true;
    bool xfbml = false;  // markup parsing
    bool frictionlessRequests = true;
};

// The social service: initialised once, then told when the app is activated. Main thread only;
// the handlers run there too.
class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;

    virtual bool IsInitialized() = 0;
    // onHide receives whether the game is shown; onComplete runs when initialisation has ended.
    virtual void Init(const SocialConfig& config, const std::string& locale, std::function<void(bool shown)> onHide,
                      std::function<void()> onComplete) = 0;
    virtual void ActivateApp() = 0;
};

}  // namespace eng
