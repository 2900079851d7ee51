#pragma once
#include <functional>
#include <optional>
#include <string>

namespace eng {

// The store's in-app review service. On the desktop a ticket is granted on the next frame and a
// launched flow shows a small sheet for two seconds (and a log line); the flow then reports done.
class InAppReview {
public:
    struct ReviewInfo {
        int id = 0;
    };
    using RequestCallback = std::function<void(std::optional<ReviewInfo> info, const std::string& error)>;

    static void RequestReviewFlow(RequestCallback callback);
    // done runs once the flow is over, shown or not.
    static void LaunchReviewFlow(std::optional<ReviewInfo> info, std::function<void()> done);

    // Sheets shown in this process, for tests.
    static int sheetsShown();
};

}  // namespace eng
