#pragma once
#include <optional>

#include "engine/core/Routine.h"
#include "engine/host/InAppReview.h"
#include "game/core/MonoSingleton.h"

// The store's in-app review: a ticket fetched while the rating prompt is open, then the sheet.
class ReviewUtils : public MonoSingleton<ReviewUtils> {
public:
    static constexpr const char* kTypeName = "ReviewUtils";

    void Start() override;

    void RequestReviewInfo();
    void Rate();

    bool hasTicket() const { return _playReviewInfo.has_value(); }

private:
    eng::Routine RequestReviews();
    eng::Routine LaunchReview();

    bool _reviewManager = false;  // the service client exists from Start on
    std::optional<eng::InAppReview::ReviewInfo> _playReviewInfo;
};
