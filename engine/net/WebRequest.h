#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/DownloadHandler.h"
#include "engine/net/ResponseHead.h"

struct curl_slist;

namespace eng {

class TransferSink;
class WireTransfer;
struct TransferEvent;

enum class WebResult { InProgress, Success, ConnectionError, ProtocolError, DataProcessingError };

// One HTTP(S) or file:// request, advanced by WebRequestPump (on the transfer thread for the
// engine's own receivers over HTTP(S)); every call on it and every handler step and callback it
// makes happen on the main thread. Configure it, Send() it, then read the outcome once isDone()
// (or in OnComplete). A file:// read is done by the time Send returns.
class WebRequest : public std::enable_shared_from_this<WebRequest> {
    struct Token {};  // keeps construction to Get and Post

public:
    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body, std::string contentType);
    WebRequest(Token, std::string url);
    ~WebRequest();
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Setters throw std::logic_error once the request was sent; a line break in a header throws
    // std::invalid_argument, so outside text cannot add headers of its own.
    void SetRequestHeader(const std::string& name, const std::string& value);
    void SetDownloadHandler(std::unique_ptr<DownloadHandler> handler);  // default: DownloadHandlerBuffer
    void SetTimeout(int seconds);                                       // 0 = none

    void Send();
    // Ends the request as a ConnectionError "Request aborted"; OnComplete still runs, from the next Poll.
    void Abort();

    const std::string& url() const { return _url; }
    DownloadHandler* downloadHandler() { return _handler.get(); }
    bool isDone() const { return _done; }
    WebResult result() const { return _result; }
    // Valid from the first handler call on; 0 for file://.
    long responseCode() const { return _responseCode; }
    // "HTTP/1.1 <code> <reason>" for answers of 400 and up, the transport's text for other failures.
    const std::string& error() const { return _error; }
    float downloadProgress() const;
    uint64_t downloadedBytes() const;
    // Case-insensitive; "" when the final answer had no such header.
    std::string GetResponseHeader(const std::string& name) const;
    const std::vector<uint8_t>& bytes() const { return _handler->bytes(); }
    std::string text() const { return _handler->text(); }

    // Runs once on the main thread when the request ends; at once if it already has.
    void OnComplete(std::function<void(WebRequest&)> callback);

private:
    friend class WebRequestPump;
    friend struct BlockingFetch;

    void* Prepare();              // a configured easy handle owned by this request
    void Complete(int curlCode);  // the transfer ended with this curl result
    void Settle(int curlCode, const std::string& transportError);
    void Finish(WebResult result, std::string error);
    // Hands the easy handle and its header list to a transfer on the transfer thread.
    std::shared_ptr<WireTransfer> HandOver(uint64_t id, std::shared_ptr<TransferSink> sink);
    // What the transfer thread reported, applied on the main thread.
    void ApplyHead(const ResponseHead& head);
    void ApplyDone(const TransferEvent& done);
    void ReportProgress();
    void DropWire();
    void Notify();  // runs the completion callbacks, once
    void ReleaseHandle();

    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
    void EndOfHeaders();
    void CheckContentLength();
    void StartBody();
    void BeginSink();
    bool Deliver(std::span<const uint8_t> data);
    std::string TransportError(int curlCode) const;

    std::string _url;
    std::optional<std::string> _postBody;
    std::vector<std::pair<std::string, std::string>> _requestHeaders;
    std::unique_ptr<DownloadHandler> _handler;
    long _timeoutMs = 0;

    void* _easy = nullptr;
    curl_slist* _headerList = nullptr;
    std::array<char, 256> _errorBuffer{};

    bool _sent = false;
    bool _done = false;
    bool _notified = false;
    bool _headersFinal = false;
    bool _lengthChecked = false;
    bool _handlerRefused = false;
    bool _abortRequested = false;
    bool _sinkBegun = false;
    WebResult _result = WebResult::InProgress;
    long _responseCode = 0;
    std::string _error;
    std::optional<uint64_t> _contentLength;
    uint64_t _downloaded = 0;
    ResponseHead _head;  // of the final answer once _headersFinal
    std::shared_ptr<TransferSink> _sink;
    std::shared_ptr<WireTransfer> _wire;  // while the transfer thread runs this request
    uint64_t _reportedBytes = 0;
    std::vector<std::function<void(WebRequest&)>> _callbacks;
};

}  // namespace eng
