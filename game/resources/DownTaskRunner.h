#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "game/resources/DownTask.h"

namespace eng {
class WebRequest;
}
class DownloadTaskHandler;

// Serves one DownTask: starts its request, retries an attempt that receives nothing for
// mTimerNum seconds, at most mCounterNum attempts in all.
class DownTaskRunner {
public:
    static constexpr float mTimerNum = 5.0f;
    static constexpr int mCounterNum = 3;

    // Starts the first attempt. Downloads are written below cacheFolder at task->path.
    DownTaskRunner(std::shared_ptr<DownTask> task, std::filesystem::path cacheFolder);
    DownTaskRunner(const DownTaskRunner&) = delete;
    DownTaskRunner& operator=(const DownTaskRunner&) = delete;

    // Starts one attempt.
    void WebRequest();
    // Once per frame while the attempt is unfinished; true once the runner has given up.
    bool Update(float deltaTime);
    void Abort();
    void CleanTemp();
    // After a range error to a resumed download: drops the part on disk and asks for the whole
    // file again, once per runner. False when that was done already or there was no part.
    bool StartOver();
    // Hands the finished or given-up request to the task's listeners. An error escaping them is
    // logged and stops here, so the queue removes this runner after the call as usual.
    void Complete();

    static bool IsMedia(const std::string& url);
    static bool IsImage(const std::string& url);

    eng::WebRequest& www() const { return *_www; }
    const std::shared_ptr<DownTask>& task() const { return _task; }
    // The file-writing handler of the current attempt; null unless the task is a download.
    DownloadTaskHandler* handler() const { return _handler; }
    // Where a download lands once complete; empty unless the task is a download.
    const std::filesystem::path& filePath() const { return _filePath; }
    // Stall time left in this attempt, and attempts left.
    float timer() const { return mTimer; }
    int counter() const { return mCounter; }

private:
    float mTimer = mTimerNum;
    int mCounter = mCounterNum;
    bool _startedOver = false;
    std::shared_ptr<DownTask> _task;
    std::shared_ptr<eng::WebRequest> _www;
    DownloadTaskHandler* _handler = nullptr;  // owned by _www
    std::filesystem::path _filePath;
};
