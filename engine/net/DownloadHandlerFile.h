#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/net/DownloadHandler.h"

namespace eng {

class FileSink;
class WebRequest;

// Streams a download into path + ".temp" (see FileSink), which survives interrupted attempts and
// app runs; each attempt asks only for the bytes the temporary file lacks. Over HTTP(S) the body
// is written and hashed off the main thread. Moving the finished file into place is the
// caller's completion step.
class DownloadHandlerFile : public DownloadHandler {
public:
    // Sets the request's "Range" header from the temporary file; the request owns the handler.
    DownloadHandlerFile(std::filesystem::path path, WebRequest& request, size_t receiveBufferSize);
    ~DownloadHandlerFile() override;

    bool ReceiveData(std::span<const uint8_t> data) final;
    float GetProgress() const override;
    const std::vector<uint8_t>& bytes() const override;
    std::string text() const override { return {}; }
    size_t receiveBufferSize() const final { return _receiveBufferSize; }
    std::shared_ptr<TransferSink> sink() const final;

    uint64_t LocalFileSize() const;
    uint64_t CurFileSize() const;
    // The part on disk plus the answer's length; 0 until the length is known.
    uint64_t TotalFileSize() const;
    // Base64 SHA-1 of the file's bytes so far, earlier attempts' part included.
    std::string FileHash() const;
    // Bytes that hash covers; -1 when the part on disk could not be read back.
    int64_t HashedSize() const;
    const std::filesystem::path& path() const { return _path; }
    std::filesystem::path tempPath() const;
    // Takes no more data and closes the temporary file, which stays for a later resume.
    void CloseTemp();
    // The size the file must not pass, the part on disk included (see FileSink::Limit).
    void LimitSize(uint64_t bytes);

protected:
    // The whole file when it was kept as it arrived; the completion step may replace it.
    std::vector<uint8_t>& data();

private:
    std::filesystem::path _path;
    size_t _receiveBufferSize;
    std::shared_ptr<FileSink> _sink;
};

}  // namespace eng
