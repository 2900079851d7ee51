#include "engine/net/DownloadHandler.h"

#include "engine/net/MemorySink.h"

namespace eng {

const std::vector<uint8_t>& DownloadHandler::bytes() const {
    static const std::vector<uint8_t> empty;
    return empty;
}

std::string DownloadHandler::text() const {
    const auto& data = bytes();
    return std::string(data.begin(), data.end());
}

DownloadHandlerBuffer::DownloadHandlerBuffer(uint64_t limit) : _sink(std::make_shared<MemorySink>(limit)) {}

bool DownloadHandlerBuffer::ReceiveData(std::span<const uint8_t> data) { return _sink->Write(data); }

float DownloadHandlerBuffer::GetProgress() const { return _sink->Progress(); }

const std::vector<uint8_t>& DownloadHandlerBuffer::bytes() const { return _sink->data(); }

std::shared_ptr<TransferSink> DownloadHandlerBuffer::sink() const { return _sink; }

}  // namespace eng
