#include "game/resources/DownloadTaskHandler.h"

#include <cmath>
#include <stdexcept>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "game/resources/FileUtility.h"

namespace {

float EngineTime() { return eng::Engine::TryCurrent() ? eng::Time::time() : 0.0f; }

}  // namespace

DownloadTaskHandler::DownloadTaskHandler(std::filesystem::path path, eng::WebRequest& request)
    : eng::DownloadHandlerFile(std::move(path), request, kReceiveBufferSize) {}

DownloadTaskHandler::~DownloadTaskHandler() { Clean(); }

void DownloadTaskHandler::ReceiveContentLength(uint64_t /*contentLength*/) {
    _lastTime = EngineTime();
    _lastDataSize = static_cast<float>(CurFileSize());
    auto listeners = StartDownloadEvent;
    for (auto& listener : listeners) listener();
}

void DownloadTaskHandler::ReceiveProgress() { SampleSpeed(); }

void DownloadTaskHandler::SampleSpeed() {
    float now = EngineTime();
    float elapsed = now - _lastTime;
    if (elapsed < 1.0f) return;
    _downloadSpeed = (static_cast<float>(CurFileSize()) - _lastDataSize) / elapsed;
    _lastTime = now;
    _lastDataSize = static_cast<float>(CurFileSize());
}

void DownloadTaskHandler::CompleteContent() {
    eng::DownloadHandlerFile::CompleteContent();
    Clean();
    Verify();
    SaveTemp();
}

void DownloadTaskHandler::Expect(std::string hash, int64_t size) {
    _wantHash = std::move(hash);
    _wantSize = size;
    // A body longer than the listed file is not that file: it stops there rather than fill the disk.
    if (size >= 0) LimitSize(static_cast<uint64_t>(size));
}

// The hash must cover the whole file, so a part on disk that could not be read back fails too.
void DownloadTaskHandler::Verify() {
    std::error_code error;
    const auto size = std::filesystem::file_size(tempPath(), error);
    const bool hashed = !error && HashedSize() == static_cast<int64_t>(size);
    if (hashed && (_wantSize < 0 || (static_cast<int64_t>(size) == _wantSize && FileHash() == _wantHash))) return;
    CleanTemp();
    data().clear();
    if (!hashed) throw std::runtime_error("download file could not be read back: " + tempPath().string());
    throw std::runtime_error("download does not match its list entry: " + path().string() + " (" +
                             std::to_string(error ? 0 : size) + " bytes, " + std::to_string(_wantSize) + " listed)");
}

void DownloadTaskHandler::SaveTemp() {
    if (!std::filesystem::exists(tempPath())) return;
    FileUtility::SafeRenameFile(tempPath().string(), path().string());
    std::error_code error;
    const auto size = std::filesystem::file_size(path(), error);
    auto& kept = data();
    if (!error && size == kept.size()) return;
    kept.clear();
    // A resumed download has its first part only on disk; a large one is used from there.
    if (!error && size <= kMaxReserve)
        kept = FileUtility::LoadFile(path().string(), true).value_or(std::vector<uint8_t>{});
}

void DownloadTaskHandler::Clean() {
    _downloadSpeed = 0;
    CloseTemp();
}

void DownloadTaskHandler::CleanTemp() {
    Clean();
    std::error_code error;
    std::filesystem::remove(tempPath(), error);
}

float DownloadTaskHandler::Speed() const { return std::floor(_downloadSpeed / 1024.0f * 100.0f) / 100.0f; }
