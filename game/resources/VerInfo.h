#pragma once
#include <map>
#include <memory>
#include <string>

#include "game/resources/ResInfo.h"

// The version state of one resource group and its files.
class VerInfo {
public:
    VerInfo(std::string group, std::string hash, int filecount);

    // Writes the cache group manifest.
    bool SaveLocal(const std::string& filename) const;
    // Reads a cache group manifest; true when it gave at least one file. Never throws.
    bool ReadLocal(const std::string& filename);
    // The cache form: "Ver:" + listverid + "|FileCount:" + groupfilecount, then one line per file.
    std::string ToCacheText() const;

    std::string group;
    std::string grouphash;
    int groupfilecount = 0;
    int listverid = 0;
    std::map<std::string, std::shared_ptr<ResInfo>> listfiles;
};
