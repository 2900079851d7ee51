#include "game/resources/DownTaskRunner.h"

#include <fmt/format.h>

#include "engine/core/Guard.h"
#include "engine/files/SafePath.h"
#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "game/resources/DownloadTaskHandler.h"

DownTaskRunner::DownTaskRunner(std::shared_ptr<DownTask> task, std::filesystem::path cacheFolder)
    : _task(std::move(task)) {
    if (_task->download) {
        // The path comes from a manifest: it must not leave the cache folder.
        if (auto file = eng::SafePath::Resolve(cacheFolder, _task->path)) _filePath = *file;
        else eng::Log::Error("download path outside the cache folder: " + _task->path);
    }
    WebRequest();
}

void DownTaskRunner::WebRequest() {
    _www = eng::WebRequest::Get(_task->url);
    _www->SetTimeout(_task->timeoutSeconds);
    _handler = nullptr;
    if (_task->download) {
        if (_filePath.empty()) {
            _www->Abort();
            return;
        }
        auto handler = std::make_unique<DownloadTaskHandler>(_filePath, *_www);
        if (_task->wantSize >= 0) handler->Expect(_task->wantHash, _task->wantSize);
        _handler = handler.get();
        _www->SetDownloadHandler(std::move(handler));
    } else if (_task->maxBytes > 0) {
        _www->SetDownloadHandler(std::make_unique<eng::DownloadHandlerBuffer>(_task->maxBytes));
    }
    // Audio (IsMedia) and images (IsImage) arrive in the default buffer as well: the engine has no
    // decoding receivers, so their readers decode the bytes.
    _www->Send();
}

bool DownTaskRunner::Update(float deltaTime) {
    // Once data flows the attempt has no time limit.
    if (_www->downloadProgress() > 0 || _www->downloadedBytes() > 0) return false;
    // Reaching zero counts as expired: a timer left at exactly zero would never fire again.
    mTimer -= deltaTime;
    if (mTimer > 0) return false;
    mCounter -= 1;
    mTimer = mTimerNum;
    eng::Log::Warning(fmt::format("no data from {} for {} s, {} attempts left", _task->url, mTimerNum, mCounter));
    Abort();
    if (mCounter < 1) return true;
    WebRequest();
    return false;
}

void DownTaskRunner::Abort() {
    _www->Abort();
    if (!_handler) return;
    _handler->Clean();
    _handler = nullptr;
}

void DownTaskRunner::CleanTemp() {
    if (_handler) _handler->CleanTemp();
}

bool DownTaskRunner::StartOver() {
    if (_startedOver || !_handler || _handler->LocalFileSize() == 0) return false;
    _startedOver = true;
    eng::Log::Warning(
        fmt::format("{} answered {} to a resumed download; fetched again from byte 0", _task->url, _www->error()));
    CleanTemp();
    WebRequest();
    return true;
}

void DownTaskRunner::Complete() {
    eng::Guard::Run("completion of " + _task->url, [&] { _task->OnLoad(*_www); });
}

bool DownTaskRunner::IsMedia(const std::string& url) { return url.ends_with(".mp3"); }

bool DownTaskRunner::IsImage(const std::string& url) { return url.ends_with(".png") || url.ends_with(".jpg"); }
