#include "engine/net/DownloadHandlerFile.h"

#include "engine/net/FileSink.h"
#include "engine/net/WebRequest.h"

namespace eng {

namespace {

std::filesystem::path TempOf(std::filesystem::path path) {
    path += ".temp";
    return path;
}

}  // namespace

DownloadHandlerFile::DownloadHandlerFile(std::filesystem::path path, WebRequest& request, size_t receiveBufferSize)
    : _path(std::move(path)),
      _receiveBufferSize(receiveBufferSize),
      _sink(std::make_shared<FileSink>(TempOf(_path), request.url())) {
    request.SetRequestHeader("Range", "bytes=" + std::to_string(_sink->localSize()) + "-");
}

DownloadHandlerFile::~DownloadHandlerFile() { _sink->Cancel(); }

bool DownloadHandlerFile::ReceiveData(std::span<const uint8_t> data) { return _sink->Write(data); }

float DownloadHandlerFile::GetProgress() const { return _sink->Progress(); }

const std::vector<uint8_t>& DownloadHandlerFile::bytes() const { return _sink->data(); }

std::shared_ptr<TransferSink> DownloadHandlerFile::sink() const { return _sink; }

uint64_t DownloadHandlerFile::LocalFileSize() const { return _sink->localSize(); }

uint64_t DownloadHandlerFile::CurFileSize() const { return _sink->currentSize(); }

uint64_t DownloadHandlerFile::TotalFileSize() const { return _sink->totalSize(); }

std::string DownloadHandlerFile::FileHash() const { return _sink->DigestBase64(); }

int64_t DownloadHandlerFile::HashedSize() const { return _sink->hashedSize(); }

std::filesystem::path DownloadHandlerFile::tempPath() const { return _sink->temp(); }

void DownloadHandlerFile::CloseTemp() { _sink->Cancel(); }

void DownloadHandlerFile::LimitSize(uint64_t bytes) { _sink->Limit(bytes); }

std::vector<uint8_t>& DownloadHandlerFile::data() { return _sink->data(); }

}  // namespace eng
