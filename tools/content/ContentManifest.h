#pragma once
#include <string>
#include <vector>

// The manifest texts a content tree carries, in the form the client reads from the app package
// and from the server.
class ContentManifest {
public:
    struct Entry {
        std::string name;  // a file inside its group, or a group
        std::string hash;  // Base64 SHA-1 of the file's bytes
        int size = 0;      // bytes of a file, or files of a group
    };

    // "Ver:" + version + "|FileCount:" + count, then "name|hash|size" per file.
    static std::string GroupText(int version, const std::vector<Entry>& files);
    // "Ver:" + version, then "group|hash|filecount" per group.
    static std::string AllVersionsText(int version, const std::vector<Entry>& groups);
};
