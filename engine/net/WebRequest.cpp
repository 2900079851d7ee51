/*
 * Carries one request from its set-up through the transfer to a result. Options are fixed at Send,
 * and Prepare turns them into a curl handle. From there curl either calls OnHeader and OnWrite on
 * this object until Complete, or HandOver gives the handle to a WireTransfer, whose news comes
 * back through ApplyHead, ReportProgress and ApplyDone. Both ways meet in Settle, which picks the
 * result, and Finish, which records it; callbacks run separately, in Notify. A refusal by the
 * handler or the sink is kept in _handlerRefused until Settle reads it.
 */
#include "engine/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "engine/core/Guard.h"
#include "engine/core/TextUtil.h"
#include "engine/log/Log.h"
#include "engine/net/HttpStatus.h"
#include "engine/net/TransferSink.h"
#include "engine/net/WebRequestPump.h"
#include "engine/net/WireTransfer.h"

namespace eng {

namespace {

static_assert(CURL_ERROR_SIZE == 256, "error buffer size must match libcurl's");

constexpr long kMaxRedirects = 10;

void EnsureCurlGlobal() {
    static std::once_flag once;
    // Callers on several threads wait here until the single curl_global_init has ended.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A CR or LF in a header would let one header smuggle in others.
void CheckHeaderText(const std::string& text) {
    if (text.find_first_of("\r\n") != std::string::npos)
        throw std::invalid_argument("line break in request header: " + text);
}

// Game code must not throw through libcurl's C frames.
template <class F>
bool Guarded(std::string_view where, F&& fn, std::string* failure = nullptr) {
    // An exception becomes a log line and a false return. The failure string, when given, receives
    // its text and is left alone on success.
    std::string what;
    try {
        fn();
        return true;
    } catch (...) {
        what = Guard::Describe(std::current_exception());
    }
    Log::Error(std::string("Exception in ") + std::string(where) + ": " + what);
    if (failure) *failure = what;
    return false;
}

}  // namespace

WebRequest::WebRequest(Token, std::string url)
    : _url(std::move(url)), _handler(std::make_unique<DownloadHandlerBuffer>()) {}

WebRequest::~WebRequest() { ReleaseHandle(); }

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return std::make_shared<WebRequest>(Token{}, std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body, std::string contentType) {
    auto request = Get(std::move(url));
    request->_postBody = std::move(body);
    // Goes through the checked setter, so a later SetRequestHeader for Content-Type replaces this
    // value instead of adding a second one.
    request->SetRequestHeader("Content-Type", contentType);
    return request;
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
    if (_sent) throw std::logic_error("request header set after Send: " + name);
    CheckHeaderText(name);
    CheckHeaderText(value);
    std::string key = Lower(name);
    // Names match without regard to case but are sent as given: setting "accept" after "Accept"
    // leaves one header, spelled "accept".
    auto same = [&](const auto& header) { return Lower(header.first) == key; };
    std::erase_if(_requestHeaders, same);
    _requestHeaders.emplace_back(name, value);
}

void WebRequest::SetDownloadHandler(std::unique_ptr<DownloadHandler> handler) {
    if (_sent) throw std::logic_error("download handler set after Send");
    if (!handler) throw std::invalid_argument("download handler is null");
    _handler = std::move(handler);
}

void WebRequest::SetTimeout(int seconds) {
    if (_sent) throw std::logic_error("time-out set after Send");
    // Zero or a negative number means no time-out; 30 becomes 30000 ms, which curl counts over the
    // whole transfer, not over a pause in it.
    _timeoutMs = seconds > 0 ? seconds * 1000L : 0;
}

void WebRequest::Send() {
    if (_sent) throw std::logic_error("request sent twice: " + _url);
    _sent = true;
    // Fetched once for the whole transfer. SetDownloadHandler throws from here on, so the handler
    // it came from cannot be swapped.
    _sink = _handler->sink();
    WebRequestPump::Add(shared_from_this());
}

void WebRequest::Abort() {
    if (_done) return;
    if (_sent) {
        WebRequestPump::Abort(*this);
        return;
    }
    // Never sent, so the pump has no transfer to stop. The request settles by itself, and marking
    // it sent makes a later Send throw.
    _sent = true;
    Finish(WebResult::ConnectionError, "Request aborted");
    WebRequestPump::Deliver(shared_from_this());
}

float WebRequest::downloadProgress() const {
    if (_result == WebResult::Success) return 1.0f;
    // A resuming receiver knows about bytes from earlier attempts; take whichever measure is further.
    float progress = _handler->GetProgress();
    // The length covers this answer only. With 10 of 40 bytes here (0.25) and a handler that
    // reports 0.7 for the whole file, the result is 0.7.
    if (_contentLength && *_contentLength > 0)
        progress = std::max(progress, static_cast<float>(downloadedBytes()) / static_cast<float>(*_contentLength));
    return std::clamp(progress, 0.0f, 1.0f);
}

std::string WebRequest::GetResponseHeader(const std::string& name) const { return _head.Header(name); }

// The wire's count is live while it exists; DropWire copies its last value to _downloaded.
uint64_t WebRequest::downloadedBytes() const { return _wire ? _wire->downloaded() : _downloaded; }

void WebRequest::OnComplete(std::function<void(WebRequest&)> callback) {
    // A callback added after the notification runs at once, since the stored list will not be run
    // again.
    if (_notified) {
        Guarded("web request completion", [&] { callback(*this); });
        return;
    }
    _callbacks.push_back(std::move(callback));
}

void* WebRequest::Prepare() {
    EnsureCurlGlobal();
    CURL* easy = curl_easy_init();
    if (!easy) throw std::runtime_error("cannot create a transfer handle");
    // Stored before any option is set, so that ReleaseHandle frees the handle if something below
    // throws.
    _easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, _url.c_str());
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // curl keeps this pointer and does not copy the buffer, so the buffer must live as long as the
    // handle writes to it.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, _errorBuffer.data());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    // A server must never redirect us onto the local disk.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::OnWrite);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    if (_timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, _timeoutMs);
    // Zero keeps curl's own size; other values are brought into the range used here, so 100
    // becomes 1024.
    if (size_t chunk = _handler->receiveBufferSize(); chunk > 0)
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE,
                         static_cast<long>(std::clamp<size_t>(chunk, 1024, CURL_MAX_READ_SIZE)));
    if (_postBody) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size must be set before the copy: without it curl would measure the body as a C
        // string and cut it at the first zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_postBody->size()));
        // Copied: a transfer on the transfer thread may outlive the request that posted it.
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, _postBody->data());
        // Receivers that never answer "100 Continue" would cost every upload a second's wait.
        _headerList = curl_slist_append(_headerList, "Expect:");
    }
    // curl reads "Name:" with nothing after it as an order to drop that header; "Name;" is its way
    // to send one with an empty value.
    for (const auto& [name, value] : _requestHeaders)
        _headerList = curl_slist_append(_headerList, (value.empty() ? name + ";" : name + ": " + value).c_str());
    // curl does not copy the list, so it has to stay allocated until the handle is done with it.
    if (_headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, _headerList);
    return easy;
}

size_t WebRequest::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& request = *static_cast<WebRequest*>(self);
    size_t length = size * count;
    // A return other than the length given makes curl end the transfer with an error; this is how
    // an abort or a refusal stops it.
    if (request._abortRequested) return 0;
    if (request._head.AddLine({data, length})) return length;
    request.EndOfHeaders();
    return request._handlerRefused ? 0 : length;
}

void WebRequest::EndOfHeaders() {
    curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &_responseCode);
    _head.code = _responseCode;
    // Interim answers and redirects also end in a blank line; the body must not be started for
    // them.
    if (!_head.IsFinal()) return;
    _headersFinal = true;
    _lengthChecked = true;
    // A length that does not parse counts as unknown, and the body is then started without one.
    _contentLength = _head.contentLength = ResponseHead::ParseLength(_head.Header("content-length"));
    StartBody();
}

// file:// answers have no header pass; the size is known by the first chunk.
void WebRequest::CheckContentLength() {
    // For HTTP the header pass has set both flags, so the rest does nothing. Otherwise the first
    // chunk fills in the head and starts the body, before OnWrite tests for a refusal.
    if (!_headersFinal) curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &_responseCode);
    if (_lengthChecked) return;
    _lengthChecked = true;
    _head.code = _responseCode;
    curl_off_t length = -1;
    if (curl_easy_getinfo(_easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0)
        _contentLength = _head.contentLength = static_cast<uint64_t>(length);
    StartBody();
}

void WebRequest::StartBody() {
    // The sink sees the head before the handler hears the length. A refusal or an exception from
    // either sets _handlerRefused, which the curl callbacks turn into a stop.
    BeginSink();
    if (_contentLength && !Guarded("download handler", [&] { _handler->ReceiveContentLength(*_contentLength); }))
        _handlerRefused = true;
}

void WebRequest::BeginSink() {
    // Both StartBody and Complete come here; the flag keeps Begin to a single call.
    if (!_sink || _sinkBegun) return;
    _sinkBegun = true;
    if (!Guarded("download handler", [&] { _handlerRefused |= !_sink->Begin(_head); })) _handlerRefused = true;
}

size_t WebRequest::OnWrite(char* data, size_t size, size_t count, void* self) {
    auto& request = *static_cast<WebRequest*>(self);
    size_t length = size * count;
    if (request._abortRequested) return 0;
    request.CheckContentLength();
    if (request._handlerRefused) return 0;
    // Must come before Deliver: a paused chunk counts as not taken and curl hands over the same
    // bytes again later, so storing them first would double them.
    if (WebRequestPump::PauseForBudget(request)) return CURL_WRITEFUNC_PAUSE;
    if (!request.Deliver({reinterpret_cast<const uint8_t*>(data), length})) return 0;
    request._downloaded += length;
    return length;
}

bool WebRequest::Deliver(std::span<const uint8_t> data) {
    bool accepted = false;
    // A handler that throws is treated like one that returns false: the chunk is not counted and
    // the transfer stops.
    if (!Guarded("download handler", [&] { accepted = _handler->ReceiveData(data); })) accepted = false;
    if (!accepted) _handlerRefused = true;
    return accepted;
}

void WebRequest::Complete(int curlCode) {
    curl_easy_getinfo(_easy, CURLINFO_RESPONSE_CODE, &_responseCode);
    // End means that the whole body arrived, so it is not called after a curl error or an earlier
    // refusal.
    if (curlCode == CURLE_OK && _sink && !_handlerRefused) {
        // An empty body still decides what becomes of what the sink had.
        BeginSink();
        if (!_sink->End()) _handlerRefused = true;
    }
    Settle(curlCode, TransportError(curlCode));
}

void WebRequest::Settle(int curlCode, const std::string& transportError) {
    // An HTTP error wins over the abort it may have caused: callers act on "HTTP/1.1 416 ...".
    if (_responseCode >= 400) {
        Finish(WebResult::ProtocolError, HttpStatus::ErrorText(_responseCode));
    } else if (curlCode != CURLE_OK) {
        // Refusing a chunk makes curl report an error of its own; the flag tells that case from a
        // real connection failure.
        Finish(_handlerRefused ? WebResult::DataProcessingError : WebResult::ConnectionError, transportError);
    } else if (_handlerRefused) {
        // curl succeeded but the body was turned down, for instance by End returning false at the
        // very last step.
        Finish(WebResult::DataProcessingError, "the download could not be stored");
    } else if (std::string failure; !Guarded(
                   "download handler", [&] { _handler->CompleteContent(); }, &failure)) {
        Finish(WebResult::DataProcessingError, "download handler failed to complete the content: " + failure);
    } else {
        Finish(WebResult::Success, "");
    }
}

std::shared_ptr<WireTransfer> WebRequest::HandOver(uint64_t id, std::shared_ptr<TransferSink> sink) {
    auto* easy = Prepare();
    // The handle and its header list move together, as the handle still points into the list. Both
    // members end up null, so ReleaseHandle has nothing of the wire's to free.
    _wire = std::make_shared<WireTransfer>(id, easy, std::exchange(_headerList, nullptr), std::move(sink));
    _easy = nullptr;
    return _wire;
}

void WebRequest::ApplyHead(const ResponseHead& head) {
    _head = head;
    _responseCode = head.code;
    // Does for a handed-over transfer what EndOfHeaders does for one run here; ReportProgress
    // stays silent until this is set.
    _headersFinal = _lengthChecked = true;
    _contentLength = head.contentLength;
    if (_contentLength && !Guarded("download handler", [&] { _handler->ReceiveContentLength(*_contentLength); })) {
        // Refused on the main thread: the sink stops taking the body, which ends the transfer.
        _handlerRefused = true;
        _wire->Cancel();
    }
}

void WebRequest::ApplyDone(const TransferEvent& done) {
    _responseCode = done.responseCode;
    // Added to the flag, not assigned, so a refusal made here in ApplyHead is not lost when the
    // event says otherwise.
    _handlerRefused |= done.refused;
    // Before Settle, so the final byte count is already in _downloaded when CompleteContent runs.
    DropWire();
    Settle(done.curlCode, done.error);
}

// Only once the head is known here: the body may run ahead of the event that carries it.
void WebRequest::ReportProgress() {
    if (!_wire || !_headersFinal || _wire->downloaded() == _reportedBytes) return;
    // Remembered so that a call with no new bytes since the last one does not bother the handler.
    _reportedBytes = _wire->downloaded();
    Guarded("download handler", [&] { _handler->ReceiveProgress(); });
}

void WebRequest::DropWire() {
    if (!_wire) return;
    _downloaded = _wire->downloaded();
    _wire.reset();
}

std::string WebRequest::TransportError(int curlCode) const {
    // The buffer holds curl's detailed text for this transfer; when it is empty, the general text
    // for the code has to do.
    if (_errorBuffer[0] != '\0') return std::string(_errorBuffer.data());
    return curl_easy_strerror(static_cast<CURLcode>(curlCode));
}

void WebRequest::Finish(WebResult result, std::string error) {
    _result = result;
    _error = std::move(error);
    _done = true;
    // The curl handle goes as soon as the result is recorded, so callers must have read what they
    // need from it, such as the response code.
    ReleaseHandle();
}

void WebRequest::Notify() {
    if (_notified) return;
    // Set before the callbacks run: one that calls OnComplete again gets its new callback run at
    // once, and the list being walked does not change. Each is guarded alone, so one that throws
    // does not keep the others from running.
    _notified = true;
    auto callbacks = std::move(_callbacks);
    _callbacks.clear();
    for (auto& callback : callbacks) Guarded("web request completion", [&] { callback(*this); });
}

void WebRequest::ReleaseHandle() {
    // The handle goes before the list it points to. Nulling both lets Finish and then the
    // destructor call this without freeing anything twice.
    if (_easy) curl_easy_cleanup(static_cast<CURL*>(_easy));
    _easy = nullptr;
    curl_slist_free_all(_headerList);
    _headerList = nullptr;
}

}  // namespace eng
