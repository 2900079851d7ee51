/*
 * Fetches an in-app review ticket and later spends it, each in a coroutine that waits on a flag
 * set by the service's callback. RequestReviewInfo fills _playReviewInfo and Rate launches the
 * review with it, so the request belongs first.
 */
#include "game/screens/ReviewUtils.h"

#include <functional>
#include <memory>

#include "engine/log/Log.h"

void ReviewUtils::Start() { _reviewManager = true; }

void ReviewUtils::RequestReviewInfo() { StartCoroutine(RequestReviews()); }

void ReviewUtils::Rate() { StartCoroutine(LaunchReview()); }

eng::Routine ReviewUtils::RequestReviews() {
    // Shared with the callback, so both values live on whichever of callback and coroutine ends
    // last.
    auto answered = std::make_shared<bool>(false);
    auto ticket = std::make_shared<std::optional<eng::InAppReview::ReviewInfo>>();
    eng::InAppReview::RequestReviewFlow(
        [answered, ticket](std::optional<eng::InAppReview::ReviewInfo> info, const std::string& error) {
            if (!error.empty()) eng::Log::Info("in-app review: " + error);
            *ticket = error.empty() ? info : std::nullopt;
            *answered = true;
        });
    const std::function<bool()> done = [answered] { return *answered; };
    co_await eng::WaitUntil{done};
    // A failed request stores an empty ticket, replacing any earlier one.
    _playReviewInfo = *ticket;
}

eng::Routine ReviewUtils::LaunchReview() {
    auto finished = std::make_shared<bool>(false);
    eng::InAppReview::LaunchReviewFlow(_playReviewInfo, [finished] { *finished = true; });
    const std::function<bool()> done = [finished] { return *finished; };
    co_await eng::WaitUntil{done};
    // A ticket serves one launch; the next needs a new request.
    _playReviewInfo.reset();
}
