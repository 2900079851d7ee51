#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace eng {

// Remote catalogue files and the remote catalogue itself, fetched over the web-request pump.
// Cached copies are kept by name, so a changed remote file must come under a new name (the
// content build puts a hash in it).
class RemoteFile {
public:
    // Callbacks run on the main thread from the web-request pump, never inside the call.
    using Fetched = std::function<void(bool ok, const std::vector<uint8_t>& body, const std::string& error)>;
    using Done = std::function<void(bool ok, const std::string& error)>;

    static void Get(const std::string& url, Fetched done);
    // baseUrl is the content-delivery address; file is a name already checked by the catalogue.
    static void Download(const std::string& baseUrl, const std::string& file, const std::filesystem::path& cachePath,
                         Done done);
    // baseUrl + "/" + file with every byte outside the URL-safe set percent-encoded.
    static std::string UrlFor(const std::string& baseUrl, const std::string& file);
};

}  // namespace eng
