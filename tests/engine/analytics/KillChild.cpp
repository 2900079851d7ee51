// Tracks 10,000 numbered events into the outbox of the data folder given as argument, slowly
// enough to be killed half-way.
#include <chrono>
#include <string>
#include <thread>

#include "engine/analytics/DesktopAnalytics.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    eng::DesktopAnalytics analytics(argv[1]);
    for (int i = 0; i < 10'000; ++i) {
        analytics.product().Track("e" + std::to_string(i), eng::AnalyticsProperties{{"i", i}});
        if (i % 10 == 9) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    analytics.Flush();
    return 0;
}
