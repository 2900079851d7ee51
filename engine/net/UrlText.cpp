/*
 * Builds URLs with curl's own encoder: FileUrl assembles a whole URL from parts, while EscapePath
 * encodes a path piece by piece. Both copy curl's text into a std::string before freeing it, and
 * both throw std::runtime_error when curl fails.
 */
#include "engine/net/UrlText.h"

#include <curl/curl.h>

#include <memory>
#include <stdexcept>

namespace eng {

namespace {

struct UrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

}  // namespace

std::string UrlText::FileUrl(const std::filesystem::path& path) {
    std::unique_ptr<CURLU, UrlDeleter> url(curl_url());
    // lexically_normal folds "." and ".." by text alone, so the file need not exist.
    const std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    char* text = nullptr;
    if (!url || curl_url_set(url.get(), CURLUPART_SCHEME, "file", 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PATH, absolute.c_str(), CURLU_URLENCODE) != CURLUE_OK ||
        curl_url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK)
        throw std::runtime_error("cannot build a file URL for " + absolute);
    std::string result(text);
    curl_free(text);
    return result;
}

// Splitting first keeps the separators, since curl would turn "/" into "%2F": "maps/a b.txt"
// becomes "maps/a%20b.txt".
std::string UrlText::EscapePath(std::string_view path) {
    std::string result;
    size_t start = 0;
    while (true) {
        const size_t end = path.find('/', start);
        const std::string_view segment = path.substr(start, end == std::string_view::npos ? end : end - start);
        char* escaped = curl_easy_escape(nullptr, segment.data(), static_cast<int>(segment.size()));
        if (!escaped) throw std::runtime_error("cannot escape a URL path");
        result += escaped;
        curl_free(escaped);
        if (end == std::string_view::npos) return result;
        result += '/';
        start = end + 1;
    }
}

}  // namespace eng
