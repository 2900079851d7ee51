#pragma once
#include <fmt/format.h>

#include <string>

namespace testsupport {

// The desktop ad host's settings for a test: loads come at once and always fill, natives with the
// share nativeFill; a failed load waits long; a shown ad stays until the test ends it (5 s, a video
// 15 s) and never closes by itself headless. moreAds: further lines of the [ads] table.
inline std::string AdSettings(double nativeFill, const std::string& moreAds = "") {
    return fmt::format(R"(
[ads]
load_delay_s = 0.0
retry_delay_s = 1000.0
fill_rate = 1.0
close_after_s = 5.0
video_s = 15.0
headless_close_s = 0
{1}[ads.fill]
nativeAd = {0:.1f}
)",
                       nativeFill, moreAds);
}

}  // namespace testsupport
