#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/crypto/Hash.h"
#include "engine/net/DownloadHandler.h"

namespace eng {
class WebRequest;
}

// Streams one server download into mPath + ".temp", which survives interrupted attempts and app
// runs; each attempt asks only for the bytes the temporary file lacks. The file is hashed as it
// is written, so completion never reads it back to check it. On completion the temporary file
// becomes the final file; a file of up to kMaxReserve bytes is also the request's data, a larger
// one is used from disk and leaves the data empty.
class DownloadTaskHandler : public eng::DownloadHandlerScript {
public:
    static constexpr size_t kReceiveBufferSize = 204800;

    // Sets the request's "Range" header from the temporary file; the request owns the handler.
    DownloadTaskHandler(std::filesystem::path path, eng::WebRequest& request);
    ~DownloadTaskHandler() override;
    DownloadTaskHandler(const DownloadTaskHandler&) = delete;
    DownloadTaskHandler& operator=(const DownloadTaskHandler&) = delete;

    void ReceiveContentLength(uint64_t contentLength) override;
    bool ReceiveData(std::span<const uint8_t> data) override;
    void CompleteContent() override;
    float GetProgress() const override;
    const std::vector<uint8_t>& bytes() const override { return mData; }
    std::string text() const override { return {}; }

    // The size and content hash the finished file must have; a file that differs is deleted and
    // the request fails, so it never replaces the final file. Without it any file is taken.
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
    uint64_t FileSize() const { return _totalFileSize; }
    float DownloadProgress() const { return GetProgress(); }
    uint64_t CurFileSize() const { return _curFileSize; }
    uint64_t LocalFileSize() const { return mLocalFileSize; }
    // Base64 SHA-1 of the file's bytes so far, earlier attempts' part included.
    std::string FileHash() const { return _fileHash.DigestBase64(); }
    const std::filesystem::path& path() const { return mPath; }
    std::filesystem::path tempPath() const;

private:
    void OpenTemp();
    bool StartBody();
    bool HashLocalPart();
    std::optional<uint64_t> ContentRangeStart() const;
    void RestartAt(uint64_t offset);
    void SampleSpeed();
    void Verify();

    std::vector<uint8_t> mData;
    std::filesystem::path mPath;
    std::ofstream mFileStream;
    eng::WebRequest& www;
    uint64_t mLocalFileSize = 0;
    uint64_t _totalFileSize = 0;
    uint64_t _curFileSize = 0;
    float _lastTime = 0;
    float _lastDataSize = 0;
    float _downloadSpeed = 0;
    bool _bodyChecked = false;
    bool _bodyUsable = true;
    bool _keepInMemory = false;  // the body started at byte 0 and is small, so mData holds the whole file
    eng::Hash::Sha1Stream _fileHash;
    std::string _wantHash;
    int64_t _wantSize = -1;
};
