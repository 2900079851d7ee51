#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/gen/CatalogueWriter.h"
#include "tools/gen/JobPool.h"

namespace gen {

// Where one gen run writes: the packaged tree (StreamingAssets/aa), the remote tree (cdn), the
// catalogue it fills and the list of files it made. Planning adds entries and files on one
// thread; the jobs only write the files they were given.
struct GenOutput {
    std::filesystem::path out;
    std::filesystem::path packaged;  // out/StreamingAssets/aa
    std::filesystem::path remote;    // out/cdn
    CatalogueWriter catalogue;
    std::vector<std::string> files;  // relative to out
    JobPool jobs;

    explicit GenOutput(const std::filesystem::path& outFolder)
        : out(outFolder), packaged(outFolder / "StreamingAssets" / "aa"), remote(outFolder / "cdn") {}

    // A packaged file under aa: catalogued under address, remembered, and its full path returned.
    std::filesystem::path Packaged(const std::string& address, const std::string& file, CatalogueWriter::Kind kind);
    std::filesystem::path Remote(const std::string& address, const std::string& file, CatalogueWriter::Kind kind);
    // Remote when remote holds, else packaged.
    std::filesystem::path Place(bool remote, const std::string& address, const std::string& file,
                                CatalogueWriter::Kind kind);
    // A file that comes with another one (an atlas's PNG).
    void Track(const std::filesystem::path& full);
};

}  // namespace gen
