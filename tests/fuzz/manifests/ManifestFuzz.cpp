// Fuzz entry: any text read as an all-versions list, a group list or a cache list either parses
// or is refused with ManifestError. Whatever a parser hands on must be safe to use: names that
// stay inside their group folder, flags the cache knows. Anything else is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/resources/ManifestText.h"

namespace {

constexpr const char* kGroup = "vormel2_config_100";

void Require(bool condition) {
    if (!condition) std::abort();
}

void CheckFile(const ManifestText::FileEntry& entry) { Require(ManifestText::IsSafeName(kGroup, entry.name)); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    int ver = 0;
    ManifestText::ReadAllVersions(
        text, ver, [](const std::string&, const std::string&, int) {}, "fuzz");
    ManifestText::ReadGroupList(
        text, kGroup, [](int, int) {}, CheckFile, "fuzz");
    try {
        ManifestText::ReadCacheList(
            text, kGroup, [](int, int) {},
            [](const ManifestText::FileEntry& entry) {
                CheckFile(entry);
                Require(ManifestText::IsKnownFlags(entry.flags));
                Require(ManifestText::CacheLine(entry).find('\n') == std::string::npos);
            },
            "fuzz");
    } catch (const ManifestError&) {}
    Require(ManifestText::Head(text).size() <= text.size() + 64);
    return 0;
}
