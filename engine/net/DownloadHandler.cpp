#include "engine/net/DownloadHandler.h"

#include <cmath>

#include "engine/net/MemorySink.h"
#include "engine/settings/Settings.h"

namespace eng {

uint64_t DownloadHandler::BodyLimit() {
    constexpr double kMostBodyLimit = 1099511627776.0;
    Settings::KeepOnlyNumbersWithin(kBodyLimitSetting, 1, kMostBodyLimit);
    const double value = Settings::GetDouble(kBodyLimitSetting, static_cast<double>(kDefaultBodyLimit));
    return static_cast<uint64_t>(std::floor(value));
}

const std::vector<uint8_t>& DownloadHandler::bytes() const {
    // Static, so the returned reference outlives the call.
    static const std::vector<uint8_t> empty;
    return empty;
}

std::string DownloadHandler::text() const {
    const auto& data = bytes();
    return std::string(data.begin(), data.end());
}

DownloadHandlerBuffer::DownloadHandlerBuffer(uint64_t limit)
    : _sink(std::make_shared<MemorySink>(limit > 0 ? limit : BodyLimit())) {}

bool DownloadHandlerBuffer::ReceiveData(std::span<const uint8_t> data) { return _sink->Write(data); }

float DownloadHandlerBuffer::GetProgress() const { return _sink->Progress(); }

const std::vector<uint8_t>& DownloadHandlerBuffer::bytes() const { return _sink->data(); }

std::shared_ptr<TransferSink> DownloadHandlerBuffer::sink() const { return _sink; }

}  // namespace eng
