/*
 * Carries a request's settings and passes its progress and its answer on to the listeners.
 */
#include "game/resources/DownTask.h"

DownTask::DownTask(std::string url, std::string path, std::string tag, bool download, LoadCallback onload,
                   ProgressCallback progress)
    : path(std::move(path)), tag(std::move(tag)), url(std::move(url)), download(download) {
    // Assignment stores the callback under the null key, so a later AddLoadListener with a null
    // key replaces it.
    this->onload = std::move(onload);
    onProgress = std::move(progress);
}

void DownTask::AddLoadListener(const void* key, LoadCallback callback) { onload.Add(key, std::move(callback)); }

void DownTask::AddProgressListener(const void* key, ProgressCallback callback) {
    onProgress.Add(key, std::move(callback));
}

void DownTask::OnProgress(float p) {
    progress = p;
    if (onProgress) onProgress(p);
}

void DownTask::OnLoad(eng::WebRequest& request) {
    // Set before the listeners run, so they already see the task as done.
    isDone = true;
    if (onload) onload(request, tag);
}
