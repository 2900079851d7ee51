/*
 * Fetches remote files through WebRequest. Get hands the body to its callback, while Download
 * checks it against the catalogue's facts and stores it under the cache path. Both return once the
 * request is sent, and the outcome, good or bad, reaches the caller through a single call of done.
 */
#include "engine/assets/RemoteFile.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "engine/assets/AtomicWrite.h"
#include "engine/net/WebRequest.h"

namespace eng {

namespace {

// A stalled server must not hold a load open for ever.
constexpr int kTimeoutSeconds = 30;

// '/' stays as it is so that folders in a file name remain path separators.
bool UrlSafe(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/'; }

}  // namespace

std::string RemoteFile::UrlFor(const std::string& baseUrl, const std::string& file) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = baseUrl;
    // Gives one slash between the parts whether or not the base ends with one.
    if (url.empty() || url.back() != '/') url += '/';
    // The byte must be unsigned: a negative char would index outside kHex. A space, 0x20, becomes
    // "%20".
    for (unsigned char c : file) {
        if (UrlSafe(c)) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0xf];
        }
    }
    return url;
}

void RemoteFile::Get(const std::string& url, Fetched done) {
    auto request = WebRequest::Get(url);
    request->SetTimeout(kTimeoutSeconds);
    request->OnComplete([url, done = std::move(done)](WebRequest& finished) {
        if (finished.result() == WebResult::Success) done(true, finished.bytes(), "");
        else done(false, {}, url + ": " + finished.error());
    });
    request->Send();
}

void RemoteFile::Download(const std::string& baseUrl, const std::string& file, const std::filesystem::path& cachePath,
                          const std::optional<FileFacts>& facts, Done done) {
    const std::string url = UrlFor(baseUrl, file);
    auto request = WebRequest::Get(url);
    request->SetTimeout(kTimeoutSeconds);
    // A limit of 0 would be none: an empty file may not take a byte either.
    if (facts) request->SetDownloadHandler(std::make_unique<DownloadHandlerBuffer>(std::max<uint64_t>(facts->size, 1)));
    // Everything is captured by value because the callback runs after Download has returned.
    request->OnComplete([url, cachePath, facts, done = std::move(done)](WebRequest& finished) {
        // The buffer refuses only what passes its limit.
        if (facts && finished.result() == WebResult::DataProcessingError) {
            done(false, url + ": longer than the " + std::to_string(facts->size) + " bytes the catalogue gives");
            return;
        }
        if (finished.result() != WebResult::Success) {
            done(false, url + ": " + finished.error());
            return;
        }
        // This also catches bodies within the limit: for a size of 0 the limit is 1, so a one-byte
        // body gets this far and is refused here.
        const std::string mismatch = facts ? facts->Mismatch(finished.bytes()) : "";
        if (!mismatch.empty()) {
            done(false, url + ": " + mismatch);
            return;
        }
        std::string writeError;
        // Writing comes last, so a body that failed a check never replaces an earlier cached copy.
        const bool written = WriteFileAtomically(cachePath, finished.bytes(), &writeError);
        done(written, writeError);
    });
    request->Send();
}

}  // namespace eng
