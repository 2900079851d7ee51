/*
 * Plays the review service: RequestReviewFlow posts a numbered ticket to the main thread, and
 * LaunchReviewFlow opens the sheet or, with no ticket, just reports the end.
 */
#include "engine/host/InAppReview.h"

#include "engine/core/Engine.h"
#include "engine/host/ReviewSheet.h"
#include "engine/log/Log.h"

namespace eng {

namespace {
// Starts at 1, so a granted ticket differs from a default ReviewInfo, whose id is 0.
int g_nextTicket = 1;
int g_sheets = 0;
}  // namespace

void InAppReview::RequestReviewFlow(RequestCallback callback) {
    const int ticket = g_nextTicket++;
    Engine::Current().PostToMainThread([callback = std::move(callback), ticket] {
        if (callback) callback(ReviewInfo{ticket}, "");
    });
}

void InAppReview::LaunchReviewFlow(std::optional<ReviewInfo> info, std::function<void()> done) {
    if (!info) {
        Log::Info("in-app review: no review ticket, flow ended");
        // Posted instead of called directly, so done does not run inside the caller's own call.
        Engine::Current().PostToMainThread([done = std::move(done)] {
            if (done) done();
        });
        return;
    }
    ++g_sheets;
    Log::Info("in-app review: sheet shown (Thanks for rating)");
    ReviewSheet::Show(std::move(done));
}

int InAppReview::sheetsShown() { return g_sheets; }

}  // namespace eng
