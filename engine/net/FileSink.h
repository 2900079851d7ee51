#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/crypto/Hash.h"
#include "engine/net/ChunkPipe.h"
#include "engine/net/DownloadHandler.h"
#include "engine/net/TransferSink.h"

namespace eng {

// Appends a body to a temporary file that survives interrupted attempts: only a 206 continues
// the part on disk, at the offset its Content-Range names; any other success carries the whole
// file, so the part starts over; error pages are never written. The file is hashed (SHA-1) as it
// is written, the part on disk included, and a body that starts at byte 0 and stays within
// DownloadHandler::kMaxReserve is also kept in memory. The file never grows past its limit: a
// body that would pass it is refused and the file deleted, since it cannot be the file asked for.
//
// Threads: whoever feeds the sink (the transfer thread) only copies each chunk; a writer worker
// appends it to the file and hands it to a hashing worker. Both belong to the sink, start with
// its first chunk and end with it. Cancel and End wait until every chunk taken is in the file.
class FileSink : public TransferSink {
public:
    // Opens temp for appending; url only names the download in log lines.
    FileSink(std::filesystem::path temp, std::string url);

    ~FileSink() override;

    // The most bytes the file may hold, the part on disk included; DownloadHandler::BodyLimit()
    // unless set. Set it before the request is sent.
    void Limit(uint64_t bytes) { _limit = bytes; }

    bool Begin(const ResponseHead& head) override;
    bool Write(std::span<const uint8_t> data) override;
    bool End() override;
    void Cancel() override { Close(); }
    float Progress() const override;

    // Bytes in the file when the attempt began (after a restart: where it restarted).
    uint64_t localSize() const { return _localSize; }
    uint64_t currentSize() const { return _currentSize; }
    // The part on disk plus the answer's length; 0 until the length is known.
    uint64_t totalSize() const { return _totalSize; }
    const std::filesystem::path& temp() const { return _temp; }
    // Base64 SHA-1 of the bytes taken so far, the earlier part included, and how many those are
    // (-1 when the part on disk could not be read back).
    std::string DigestBase64();
    int64_t hashedSize();
    // The whole file when it was kept; once the request is done.
    std::vector<uint8_t>& data() { return _data; }

private:
    void Open();
    bool Close();
    void Drain();
    bool StartBody(const ResponseHead& head);
    void RestartAt(uint64_t offset, long code);
    bool AppendToFile(const ChunkPipe::Chunk& chunk);
    bool RefuseTooLong();
    bool HashFilePart(uint64_t bytes);
    ChunkPipe::Chunk SpareChunk();
    void Recycle(ChunkPipe::Chunk chunk);

    const std::filesystem::path _temp;
    const std::string _url;
    std::mutex _mutex;      // taking chunks and closing, between the feeding thread and Cancel
    std::ofstream _stream;  // the writer's once chunks flow
    std::vector<uint8_t> _data;
    Hash::Sha1Stream _hash;  // the hasher's
    std::mutex _spareMutex;
    std::vector<ChunkPipe::Chunk> _spare;  // buffers of chunks done with, used again
    // Declared last, so they stop before what their steps use goes.
    ChunkPipe _hasher;
    ChunkPipe _writer;
    std::atomic<uint64_t> _localSize{0};
    std::atomic<uint64_t> _currentSize{0};
    std::atomic<uint64_t> _totalSize{0};
    bool _begun = false;
    bool _usable = true;
    bool _keepInMemory = false;
    bool _dropOnClose = false;  // a body passed the limit
    uint64_t _limit = DownloadHandler::BodyLimit();
};

}  // namespace eng
