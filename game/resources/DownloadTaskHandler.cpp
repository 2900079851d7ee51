#include "game/resources/DownloadTaskHandler.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/crypto/Hash.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "game/resources/FileUtility.h"

namespace {

constexpr long kPartialContent = 206;
constexpr long kFirstHttpError = 400;

float EngineTime() { return eng::Engine::TryCurrent() ? eng::Time::time() : 0.0f; }

}  // namespace

DownloadTaskHandler::DownloadTaskHandler(std::filesystem::path path, eng::WebRequest& request)
    : eng::DownloadHandlerScript(kReceiveBufferSize), mPath(std::move(path)), www(request) {
    std::error_code error;
    std::filesystem::create_directories(mPath.parent_path(), error);
    OpenTemp();
    auto length = std::filesystem::file_size(tempPath(), error);
    mLocalFileSize = _curFileSize = error ? 0 : length;
    www.SetRequestHeader("Range", "bytes=" + std::to_string(mLocalFileSize) + "-");
}

DownloadTaskHandler::~DownloadTaskHandler() { Clean(); }

std::filesystem::path DownloadTaskHandler::tempPath() const {
    auto temp = mPath;
    temp += ".temp";
    return temp;
}

// Unbuffered: an attempt that fails is never told so, and its bytes must already be in the file
// when the next attempt measures it. Chunks are kilobytes each, so writing them through costs
// nothing measurable.
void DownloadTaskHandler::OpenTemp() {
    mFileStream.rdbuf()->pubsetbuf(nullptr, 0);
    mFileStream.open(tempPath(), std::ios::binary | std::ios::app);
    if (!mFileStream.is_open()) eng::Log::Error("cannot open download file " + tempPath().string());
}

void DownloadTaskHandler::ReceiveContentLength(uint64_t contentLength) {
    StartBody();
    _totalFileSize = mLocalFileSize + contentLength;
    // Larger files go to disk only: the claimed length is the server's word, not a size we hold.
    if (_totalFileSize > kMaxReserve) _keepInMemory = false;
    if (_keepInMemory) mData.reserve(static_cast<size_t>(_totalFileSize));
    _lastTime = EngineTime();
    _lastDataSize = static_cast<float>(_curFileSize);
    auto listeners = StartDownloadEvent;
    for (auto& listener : listeners) listener();
}

bool DownloadTaskHandler::ReceiveData(std::span<const uint8_t> data) {
    if (data.empty()) return false;
    if (!StartBody()) return false;
    mFileStream.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    if (!mFileStream) {
        eng::Log::Error("cannot write download file " + tempPath().string());
        return false;
    }
    if (_keepInMemory && mData.size() + data.size() > kMaxReserve) {
        _keepInMemory = false;
        std::vector<uint8_t>().swap(mData);
    }
    if (_keepInMemory) mData.insert(mData.end(), data.begin(), data.end());
    _fileHash.Update(data);
    _curFileSize += data.size();
    SampleSpeed();
    return true;
}

// Decides once per answer where its body goes. Only a 206 continues the partial file, at the
// offset the server names; any other success carries the whole file, so the partial file starts
// over instead of getting a second copy appended. Error pages are never written.
bool DownloadTaskHandler::StartBody() {
    if (_bodyChecked) return _bodyUsable;
    _bodyChecked = true;
    long code = www.responseCode();
    if (code >= kFirstHttpError) return _bodyUsable = false;
    uint64_t start = code == kPartialContent ? ContentRangeStart().value_or(mLocalFileSize) : 0;
    if (start > mLocalFileSize) {
        eng::Log::Warning("download answer starts at byte " + std::to_string(start) + " past the " +
                          std::to_string(mLocalFileSize) + " bytes of " + tempPath().string());
        return _bodyUsable = false;
    }
    if (start < mLocalFileSize) RestartAt(start);
    // A body that carries the whole file is kept as it arrives, so the finished file need not be read back.
    _keepInMemory = mLocalFileSize == 0;
    return _bodyUsable = mFileStream.is_open() && HashLocalPart();
}

// The part earlier attempts wrote is read once, as the answer that continues it begins.
bool DownloadTaskHandler::HashLocalPart() {
    if (mLocalFileSize == 0) return true;
    if (FileUtility::ReadChunks(tempPath().string(), mLocalFileSize, [&](auto chunk) { _fileHash.Update(chunk); }))
        return true;
    eng::Log::Error("cannot read download file " + tempPath().string());
    return false;
}

std::optional<uint64_t> DownloadTaskHandler::ContentRangeStart() const {
    std::string header = www.GetResponseHeader("Content-Range");
    std::string_view text(header);
    constexpr std::string_view unit = "bytes ";
    if (!text.starts_with(unit)) return std::nullopt;
    text.remove_prefix(unit.size());
    uint64_t start = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), start);
    if (ec != std::errc() || end == text.data() + text.size() || *end != '-') return std::nullopt;
    return start;
}

void DownloadTaskHandler::RestartAt(uint64_t offset) {
    eng::Log::Warning("download of " + www.url() + " restarts at byte " + std::to_string(offset) + " (answer " +
                      std::to_string(www.responseCode()) + " to a request from byte " + std::to_string(mLocalFileSize) +
                      ")");
    mFileStream.close();
    std::error_code error;
    std::filesystem::resize_file(tempPath(), offset, error);
    if (error) eng::Log::Error("cannot cut download file " + tempPath().string() + ": " + error.message());
    OpenTemp();
    mLocalFileSize = _curFileSize = offset;
}

void DownloadTaskHandler::SampleSpeed() {
    float now = EngineTime();
    float elapsed = now - _lastTime;
    if (elapsed < 1.0f) return;
    _downloadSpeed = (static_cast<float>(_curFileSize) - _lastDataSize) / elapsed;
    _lastTime = now;
    _lastDataSize = static_cast<float>(_curFileSize);
}

void DownloadTaskHandler::CompleteContent() {
    eng::DownloadHandlerScript::CompleteContent();
    // An empty body with no length still decides what becomes of the part on disk.
    StartBody();
    Clean();
    Verify();
    SaveTemp();
}

void DownloadTaskHandler::Expect(std::string hash, int64_t size) {
    _wantHash = std::move(hash);
    _wantSize = size;
}

void DownloadTaskHandler::Verify() {
    if (_wantSize < 0) return;
    std::error_code error;
    const auto size = std::filesystem::file_size(tempPath(), error);
    if (!error && static_cast<int64_t>(size) == _wantSize && _fileHash.size() == size &&
        _fileHash.DigestBase64() == _wantHash)
        return;
    CleanTemp();
    mData.clear();
    throw std::runtime_error("download does not match its list entry: " + mPath.string() + " (" +
                             std::to_string(error ? 0 : size) + " bytes, " + std::to_string(_wantSize) + " listed)");
}

float DownloadTaskHandler::GetProgress() const {
    if (_totalFileSize == 0) return 0.0f;
    return static_cast<float>(static_cast<double>(_curFileSize) / static_cast<double>(_totalFileSize));
}

void DownloadTaskHandler::SaveTemp() {
    if (!std::filesystem::exists(tempPath())) return;
    FileUtility::SafeRenameFile(tempPath().string(), mPath.string());
    std::error_code error;
    const auto size = std::filesystem::file_size(mPath, error);
    if (!error && size == mData.size()) return;
    mData.clear();
    // A resumed download has its first part only on disk; a large one is used from there.
    if (!error && size <= kMaxReserve)
        mData = FileUtility::LoadFile(mPath.string(), true).value_or(std::vector<uint8_t>{});
}

void DownloadTaskHandler::Clean() {
    _downloadSpeed = 0;
    if (!mFileStream.is_open()) return;
    mFileStream.flush();
    mFileStream.close();
}

void DownloadTaskHandler::CleanTemp() {
    Clean();
    std::error_code error;
    std::filesystem::remove(tempPath(), error);
}

float DownloadTaskHandler::Speed() const { return std::floor(_downloadSpeed / 1024.0f * 100.0f) / 100.0f; }
