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

bool VerInfo::SaveLocal(const std::string& filename) const { return FileUtility::SafeWriteAllText(filename, ToCacheText()); }

bool VerInfo::ReadLocal(const std::string& filename) {
    try {
        std::ifstream in(filename, std::ios::binary);
        if (!in) return false;
        std::stringstream content;
        content << in.rdbuf();
        for (const std::string& line : ManifestText::Lines(content.str())) {
            if (ManifestText::IsHeader(line)) {
                std::tie(listverid, groupfilecount) = ManifestText::ParseGroupHeader(line);
                continue;
            }
            auto fields = ManifestText::Fields(line, "|");
            if (fields.size() < 4) throw ManifestError("too few fields: \"" + line + "\"");
            if (!ManifestText::IsSafeName(group, fields[0])) {
                eng::Log::Error("(ver)unsafe file name skipped in " + filename + ": " + fields[0]);
                continue;
            }
            auto info = std::make_shared<ResInfo>(group, fields[0], fields[1], ManifestText::ParseInt(fields[2]));
            int flags = ManifestText::ParseInt(fields[3]);
            info->state = static_cast<ResState>(flags % 16);
            info->needupdate = flags > 15;
            listfiles[info->name] = info;
        }
        return !listfiles.empty();
    } catch (const std::exception& e) {
        eng::Log::Warning("(ver)" + filename + ": " + e.what());
        return false;
    }
}
