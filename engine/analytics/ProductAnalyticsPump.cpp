/*
 * Gives a live uploader the real time once per frame; without one, nothing happens.
 */
#include "engine/analytics/ProductAnalyticsPump.h"

#include "engine/analytics/OutboxUploader.h"
#include "engine/core/Time.h"

namespace eng {

void ProductAnalyticsPump::Update() {
    if (auto uploader = _uploader.lock()) uploader->Poll(Time::realtimeSinceStartup());
}

}  // namespace eng
