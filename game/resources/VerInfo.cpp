/*
 * Turns one group's file list into cache text and back. Reading builds a ResInfo for each entry
 * the parser hands over and files it under its name, so a repeated name keeps the last one. Lines
 * are written in the map's name order, not in the order they were read.
 */
#include "game/resources/VerInfo.h"

#include <fstream>
#include <sstream>

#include "engine/log/Log.h"
#include "game/resources/FileUtility.h"
#include "game/resources/ManifestText.h"

VerInfo::VerInfo(std::string group, std::string hash, int filecount)
    : group(std::move(group)), grouphash(std::move(hash)), groupfilecount(filecount) {}

std::string VerInfo::ToCacheText() const {
    std::string text = "Ver:" + std::to_string(listverid) + "|FileCount:" + std::to_string(groupfilecount) + "\n";
    for (const auto& [name, info] : listfiles) text += info->ToCacheLine() + "\n";
    return text;
}

bool VerInfo::SaveLocal(const std::string& filename) const {
    return FileUtility::SafeWriteAllText(filename, ToCacheText());
}

bool VerInfo::ReadLocal(const std::string& filename) {
    try {
        std::ifstream in(filename, std::ios::binary);
        if (!in) return false;
        std::stringstream content;
        content << in.rdbuf();
        ManifestText::ReadCacheList(
            content.str(), group, [this](int v, int c) { listverid = v, groupfilecount = c; },
            [this](ManifestText::FileEntry entry) {
                auto info = std::make_shared<ResInfo>(group, entry.name, entry.hash, entry.size);
                // The flags pack two values: the remainder by 16 is the state and anything above
                // 15 marks a pending update, so 18 gives state 2 with an update wanted.
                info->state = static_cast<ResState>(entry.flags % 16);
                info->needupdate = entry.flags > 15;
                if (info->needupdate) info->Want(entry.wantHash, entry.wantSize);
                listfiles[info->name] = info;
            },
            "(ver)" + filename);
        return !listfiles.empty();
    } catch (const std::exception& e) {
        eng::Log::Warning("(ver)" + filename + ": " + e.what());
        return false;
    }
}
