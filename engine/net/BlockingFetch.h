#pragma once
#include <memory>
#include <string>

#include "engine/net/WebRequest.h"

namespace eng {

// For the few steps that must block: runs one GET to the end on the calling thread, bounded by the
// time-out (0 = none), outside the pump. The returned request is done.
struct BlockingFetch {
    static std::shared_ptr<WebRequest> Get(const std::string& url, double timeoutSeconds);
};

}  // namespace eng
