/*
 * Receives one HTTP(S) answer through libcurl's callbacks and streams its body into a sink. Header
 * lines gather in _head until a final head is complete; BeginBody then opens the sink, and OnWrite
 * passes it the chunks. TakeHead gives that head out once, and Finish closes or cancels the sink
 * and reports the outcome. Cancel sets an atomic flag that both callbacks check first; their short
 * return count makes libcurl end the transfer.
 */
#include "engine/net/WireTransfer.h"

#include <curl/curl.h>

#include "engine/net/TransferSink.h"

namespace eng {

WireTransfer::WireTransfer(uint64_t id, void* easy, curl_slist* headers, std::shared_ptr<TransferSink> sink)
    : _id(id), _easy(easy), _headers(headers), _sink(std::move(sink)) {
    auto* handle = static_cast<CURL*>(_easy);
    // libcurl keeps these raw pointers, so this object must stay at its address while the handle
    // lives.
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, _errorBuffer.data());
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &WireTransfer::OnHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &WireTransfer::OnWrite);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, this);
}

WireTransfer::~WireTransfer() {
    // The handle goes before the header list, which libcurl uses without copying.
    curl_easy_cleanup(static_cast<CURL*>(_easy));
    curl_slist_free_all(_headers);
}

void WireTransfer::Cancel() {
    _cancelled = true;
    _sink->Cancel();
}

size_t WireTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<WireTransfer*>(self);
    const size_t length = size * count;
    if (transfer._cancelled) return 0;
    if (transfer._head.AddLine({data, length})) return length;
    curl_easy_getinfo(static_cast<CURL*>(transfer._easy), CURLINFO_RESPONSE_CODE, &transfer._head.code);
    // A head that is not final is accepted without opening the sink, and the transfer goes on.
    if (!transfer._head.IsFinal()) return length;
    transfer._head.contentLength = ResponseHead::ParseLength(transfer._head.Header("content-length"));
    return transfer.BeginBody() ? length : 0;
}

// The head goes to the main thread only once the sink has taken it, so what the main thread
// reads of the sink then already reflects it.
bool WireTransfer::BeginBody() {
    // Header, write and finish steps all call this; later calls only repeat whether the sink still
    // accepts data.
    if (_begun) return !_refused;
    _begun = true;
    _headPending = true;
    if (!_sink->Begin(_head)) _refused = true;
    return !_refused;
}

size_t WireTransfer::OnWrite(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<WireTransfer*>(self);
    const size_t length = size * count;
    if (transfer._cancelled || !transfer.BeginBody()) return 0;
    if (!transfer._sink->Write({reinterpret_cast<const uint8_t*>(data), length})) {
        transfer._refused = true;
        return 0;
    }
    // Counted only after the sink took the chunk, so refused bytes never show as progress.
    transfer._downloaded += length;
    return length;
}

bool WireTransfer::TakeHead(TransferEvent& out) {
    if (!_headPending) return false;
    _headPending = false;
    out = TransferEvent{_id, TransferEvent::Kind::Head, _head, 0, 0, false, ""};
    return true;
}

TransferEvent WireTransfer::Finish(int curlCode) {
    TransferEvent done{_id, TransferEvent::Kind::Done, {}, curlCode, 0, _refused, ""};
    curl_easy_getinfo(static_cast<CURL*>(_easy), CURLINFO_RESPONSE_CODE, &done.responseCode);
    // An empty body still decides what becomes of a partial file.
    if (curlCode == CURLE_OK && !_cancelled && !_begun) {
        _head.code = done.responseCode;
        BeginBody();
    }
    // End can still refuse a complete body: curlCode is then 0 with refused true, so a reader of
    // the event must check both.
    if (curlCode == CURLE_OK && !_cancelled && !_refused) _refused = !_sink->End();
    else _sink->Cancel();
    done.refused = _refused;
    if (curlCode != CURLE_OK)
        done.error = _errorBuffer[0] != '\0' ? std::string(_errorBuffer.data())
                                             : curl_easy_strerror(static_cast<CURLcode>(curlCode));
    return done;
}

}  // namespace eng
