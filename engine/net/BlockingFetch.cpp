#include "engine/net/BlockingFetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>

namespace eng {

std::shared_ptr<WebRequest> BlockingFetch::Get(const std::string& url, double timeoutSeconds) {
    auto request = WebRequest::Get(url);
    request->_sent = true;
    request->_sink = request->_handler->sink();
    if (timeoutSeconds > 0) request->_timeoutMs = std::max(1L, std::lround(timeoutSeconds * 1000.0));
    CURLcode code = curl_easy_perform(static_cast<CURL*>(request->Prepare()));
    request->Complete(code);
    request->_notified = true;
    return request;
}

}  // namespace eng
