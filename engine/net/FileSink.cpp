#include "engine/net/FileSink.h"

#include <charconv>
#include <string_view>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/net/DownloadHandler.h"

namespace eng {

namespace {

constexpr long kPartialContent = 206;
constexpr long kFirstHttpError = 400;

std::optional<uint64_t> ContentRangeStart(const ResponseHead& head) {
    const std::string header = head.Header("content-range");
    std::string_view text(header);
    constexpr std::string_view unit = "bytes ";
    if (!text.starts_with(unit)) return std::nullopt;
    text.remove_prefix(unit.size());
    uint64_t start = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), start);
    if (ec != std::errc() || end == text.data() + text.size() || *end != '-') return std::nullopt;
    return start;
}

}  // namespace

FileSink::FileSink(std::filesystem::path temp, std::string url) : _temp(std::move(temp)), _url(std::move(url)) {
    std::error_code error;
    std::filesystem::create_directories(_temp.parent_path(), error);
    Open();
    const auto length = std::filesystem::file_size(_temp, error);
    _localSize = _currentSize = error ? 0 : length;
}

// Unbuffered: an attempt that fails is never told so, and its bytes must already be in the file
// when the next attempt measures it.
void FileSink::Open() {
    _stream.rdbuf()->pubsetbuf(nullptr, 0);
    _stream.open(_temp, std::ios::binary | std::ios::app);
    if (!_stream.is_open()) Log::Error("cannot open download file " + _temp.string());
}

void FileSink::Close() {
    std::lock_guard lock(_mutex);
    _usable = false;
    if (!_stream.is_open()) return;
    _stream.flush();
    _stream.close();
}

bool FileSink::Begin(const ResponseHead& head) {
    std::lock_guard lock(_mutex);
    if (!StartBody(head)) return false;
    if (head.contentLength) _totalSize = _localSize + *head.contentLength;
    // Larger files go to disk only: the claimed length is the server's word, not a size we hold.
    if (_totalSize > DownloadHandler::kMaxReserve) _keepInMemory = false;
    if (_keepInMemory) _data.reserve(static_cast<size_t>(_totalSize));
    return true;
}

// Decides once per answer where its body goes.
bool FileSink::StartBody(const ResponseHead& head) {
    if (_begun) return _usable;
    _begun = true;
    if (!_usable || head.code >= kFirstHttpError) return _usable = false;
    const uint64_t local = _localSize;
    const uint64_t start = head.code == kPartialContent ? ContentRangeStart(head).value_or(local) : 0;
    if (start > local) {
        Log::Warning("download answer starts at byte " + std::to_string(start) + " past the " + std::to_string(local) +
                     " bytes of " + _temp.string());
        return _usable = false;
    }
    if (start < local) RestartAt(start, head.code);
    // A body that carries the whole file is kept as it arrives, so the finished file need not be read back.
    _keepInMemory = _localSize == 0;
    _hash.UpdateFromFile(_temp, _localSize);
    return _usable = _stream.is_open();
}

void FileSink::RestartAt(uint64_t offset, long code) {
    Log::Warning("download of " + _url + " restarts at byte " + std::to_string(offset) + " (answer " +
                 std::to_string(code) + " to a request from byte " + std::to_string(_localSize) + ")");
    _stream.close();
    std::error_code error;
    std::filesystem::resize_file(_temp, offset, error);
    if (error) Log::Error("cannot cut download file " + _temp.string() + ": " + error.message());
    Open();
    _localSize = _currentSize = offset;
}

bool FileSink::Write(std::span<const uint8_t> data) {
    if (data.empty()) return false;
    std::lock_guard lock(_mutex);
    if (!_begun || !_usable) return false;
    _stream.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!_stream) {
        Log::Error("cannot write download file " + _temp.string());
        return false;
    }
    if (_keepInMemory && _data.size() + data.size() > DownloadHandler::kMaxReserve) {
        _keepInMemory = false;
        std::vector<uint8_t>().swap(_data);
    }
    if (_keepInMemory) _data.insert(_data.end(), data.begin(), data.end());
    _hash.Update(data);
    _currentSize += data.size();
    return true;
}

float FileSink::Progress() const {
    const uint64_t total = _totalSize;
    if (total == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(_currentSize) / static_cast<double>(total));
}

}  // namespace eng
