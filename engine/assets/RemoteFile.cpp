/*
 * Fetches remote files through WebRequest and can store the body in the cache. Download builds the
 * address, passes it to Get and writes the body atomically, so its callback reports either a fetch
 * error or a write error.
 */
#include "engine/assets/RemoteFile.h"

#include <cctype>

#include "engine/assets/AtomicWrite.h"
#include "engine/net/WebRequest.h"

namespace eng {

namespace {

// A stalled server must not hold a load open for ever.
constexpr int kTimeoutSeconds = 30;

// The slash stays as it is so that folders in the name remain path segments.
bool UrlSafe(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/'; }

}  // namespace

std::string RemoteFile::UrlFor(const std::string& baseUrl, const std::string& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = baseUrl;
    if (url.empty() || url.back() != '/') url += '/';
    for (unsigned char c : file) {
        if (UrlSafe(c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            // The high four bits come first: a space, 0x20, becomes "%20".
            url += kHex[c >> 4];
            url += kHex[c & 0xf];
        }
    }
    return url;
}

void RemoteFile::Get(const std::string& url, Fetched done) {
    auto request = WebRequest::Get(url);
    request->SetTimeout(kTimeoutSeconds);
    // The address and callback are captured by value, because the request completes after Get has
    // returned.
    request->OnComplete([url, done = std::move(done)](WebRequest& finished) {
        if (finished.result() == WebResult::Success) done(true, finished.bytes(), "");
        else done(false, {}, url + ": " + finished.error());
    });
    request->Send();
}

void RemoteFile::Download(const std::string& baseUrl, const std::string& file, const std::filesystem::path& cachePath,
                          Done done) {
    Get(UrlFor(baseUrl, file),
        [cachePath, done = std::move(done)](bool ok, const std::vector<uint8_t>& body, const std::string& error) {
            // A failed fetch returns before any write, so a copy already in the cache stays
            // untouched.
            if (!ok) {
                done(false, error);
                return;
            }
            std::string writeError;
            const bool written = WriteFileAtomically(cachePath, body, &writeError);
            done(written, writeError);
        });
}

}  // namespace eng
