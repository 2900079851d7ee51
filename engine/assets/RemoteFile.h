#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/FileFacts.h"

namespace eng {

// Remote catalogue files and the remote catalogue itself, fetched over the web-request pump.
// A download is checked against the size and hash its catalogue entry gives before it takes its
// cache name, so what is cached under that name is the file or nothing.
class RemoteFile {
public:
    // Callbacks run on the main thread from the web-request pump, never inside the call.
    using Fetched = std::function<void(bool ok, const std::vector<uint8_t>& body, const std::string& error)>;
    using Done = std::function<void(bool ok, const std::string& error)>;

    static void Get(const std::string& url, Fetched done);
    // baseUrl is the content-delivery address; file is a name already checked by the catalogue.
    // With facts, a body other than that file fails the download and nothing is written; one
    // longer than the size is cut off there, so no more than the size is ever held.
    static void Download(const std::string& baseUrl, const std::string& file, const std::filesystem::path& cachePath,
                         const std::optional<FileFacts>& facts, Done done);
    // baseUrl + "/" + file with every byte outside the URL-safe set percent-encoded.
    static std::string UrlFor(const std::string& baseUrl, const std::string& file);
};

}  // namespace eng
