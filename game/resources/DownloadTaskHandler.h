#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/DownloadHandlerFile.h"

namespace eng {
class WebRequest;
}

// Streams one server download into mPath + ".temp", which survives interrupted attempts and app
// runs; each attempt asks only for the bytes the temporary file lacks. The engine writes and
// hashes the file as it arrives, off the main thread, so completion never reads it back to check
// it. On completion the temporary file becomes the final file; a file of up to kMaxReserve bytes
// is also the request's data, a larger one is used from disk and leaves the data empty. Every
// step here runs on the main thread.
class DownloadTaskHandler : public eng::DownloadHandlerFile {
public:
    static constexpr size_t kReceiveBufferSize = 204800;

    // Sets the request's "Range" header from the temporary file; the request owns the handler.
    DownloadTaskHandler(std::filesystem::path path, eng::WebRequest& request);
    ~DownloadTaskHandler() override;
    DownloadTaskHandler(const DownloadTaskHandler&) = delete;
    DownloadTaskHandler& operator=(const DownloadTaskHandler&) = delete;

    void ReceiveContentLength(uint64_t contentLength) override;
    void ReceiveProgress() override;
    // Throws std::runtime_error when the file is not what Expect named; the request then fails.
    void CompleteContent() override;

    // The size and content hash the finished file must have; a file that differs is deleted and
    // the request fails, so it never replaces the final file; a body that would pass the size
    // stops there. Without it any file is taken, up to the engine's body limit.
    void Expect(std::string hash, int64_t size);
    // Moves a finished temporary file onto the final path; a small file that was not kept while
    // it arrived (a resumed one) is read back.
    void SaveTemp();
    // Closes the temporary file, which stays for a later resume.
    void Clean();
    // Closes and deletes the temporary file, so the next download starts from byte 0.
    void CleanTemp();

    // Raised once the length of the answer is known.
    std::vector<std::function<void()>> StartDownloadEvent;

    // Last measured speed in KiB/s, cut to two decimals.
    float Speed() const;
    uint64_t FileSize() const { return TotalFileSize(); }
    float DownloadProgress() const { return GetProgress(); }

private:
    void SampleSpeed();
    void Verify();

    float _lastTime = 0;
    float _lastDataSize = 0;
    float _downloadSpeed = 0;
    std::string _wantHash;
    int64_t _wantSize = -1;
};
