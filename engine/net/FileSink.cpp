#include "engine/net/FileSink.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>
#include <utility>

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

FileSink::FileSink(std::filesystem::path temp, std::string url)
    : _temp(std::move(temp)),
      _url(std::move(url)),
      _hasher([this](const ChunkPipe::Chunk& chunk) { return _hash.Update(chunk), true; },
              [this](ChunkPipe::Chunk chunk) { Recycle(std::move(chunk)); }),
      _writer([this](const ChunkPipe::Chunk& chunk) { return AppendToFile(chunk); },
              [this](ChunkPipe::Chunk chunk) { _hasher.Push(std::move(chunk)); }) {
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

FileSink::~FileSink() { Close(); }

// Nothing is taken from here on, and what was taken is in the file before it closes.
bool FileSink::Close() {
    std::lock_guard lock(_mutex);
    _usable = false;
    _writer.Wait();
    if (_stream.is_open()) {
        _stream.flush();
        _stream.close();
    }
    // Once only: by a later close another attempt may own the file.
    if (std::exchange(_dropOnClose, false)) {
        std::error_code error;
        std::filesystem::remove(_temp, error);
        return false;
    }
    return _writer.ok();
}

// The digest is ready before the end is told, so the main thread never waits for it.
bool FileSink::End() {
    const bool written = Close();
    _hasher.Wait();
    return written;
}

void FileSink::Drain() {
    _writer.Wait();
    _hasher.Wait();
}

std::string FileSink::DigestBase64() {
    Drain();
    return _hash.DigestBase64();
}

int64_t FileSink::hashedSize() {
    Drain();
    return _hasher.ok() ? static_cast<int64_t>(_hash.size()) : -1;
}

bool FileSink::AppendToFile(const ChunkPipe::Chunk& chunk) {
    _stream.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(chunk.size()));
    if (_stream) return true;
    Log::Error("cannot write download file " + _temp.string());
    return false;
}

bool FileSink::HashFilePart(uint64_t bytes) {
    constexpr size_t kReadChunk = 1u << 20;
    std::ifstream in(_temp, std::ios::binary);
    std::vector<uint8_t> chunk(kReadChunk);
    for (uint64_t left = bytes; left > 0;) {
        const auto want = static_cast<std::streamsize>(std::min<uint64_t>(left, chunk.size()));
        if (!in.read(reinterpret_cast<char*>(chunk.data()), want)) {
            Log::Error("cannot read download file " + _temp.string());
            return false;
        }
        _hash.Update({chunk.data(), static_cast<size_t>(want)});
        left -= static_cast<uint64_t>(want);
    }
    return true;
}

ChunkPipe::Chunk FileSink::SpareChunk() {
    std::lock_guard lock(_spareMutex);
    if (_spare.empty()) return {};
    ChunkPipe::Chunk chunk = std::move(_spare.back());
    _spare.pop_back();
    return chunk;
}

// Chunks are large enough that each new buffer would be fresh pages from the system.
void FileSink::Recycle(ChunkPipe::Chunk chunk) {
    std::lock_guard lock(_spareMutex);
    _spare.push_back(std::move(chunk));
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
    if (const uint64_t part = _localSize; part > 0) _hasher.Post([this, part] { return HashFilePart(part); });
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
    if (!_begun || !_usable || !_writer.ok()) return false;
    if (_currentSize + data.size() > _limit) return RefuseTooLong();
    ChunkPipe::Chunk chunk = SpareChunk();
    chunk.assign(data.begin(), data.end());
    _writer.Push(std::move(chunk));
    if (_keepInMemory && _data.size() + data.size() > DownloadHandler::kMaxReserve) {
        _keepInMemory = false;
        std::vector<uint8_t>().swap(_data);
    }
    if (_keepInMemory) _data.insert(_data.end(), data.begin(), data.end());
    _currentSize += data.size();
    return true;
}

bool FileSink::RefuseTooLong() {
    Log::Warning("download of " + _url + " passes its limit of " + std::to_string(_limit) +
                 " bytes; stopped and its file dropped");
    _dropOnClose = true;
    _usable = false;
    return false;
}

float FileSink::Progress() const {
    const uint64_t total = _totalSize;
    if (total == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(_currentSize) / static_cast<double>(total));
}

}  // namespace eng
