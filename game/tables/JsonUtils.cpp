/*
 * Reads a packaged JSON list into plain name and value members, which the header's template then
 * assigns to row fields. ReadObjects checks the shape as it goes and stops through Fail, which
 * logs and throws, so a caller gets the whole list or none of it.
 */
#include "game/tables/JsonUtils.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/TextUtil.h"
#include "engine/files/Paths.h"
#include "engine/files/SafePath.h"
#include "engine/log/Log.h"

namespace {

[[noreturn]] void Fail(const std::string& message) {
    eng::Log::Error(message);
    throw TableError(message);
}

std::string ReadPackaged(const std::string& relative) {
    const auto path = eng::SafePath::Resolve(eng::Paths::streamingAssetsPath(), relative);
    if (!path) Fail("not a packaged file name: " + relative);
    std::ifstream in(*path, std::ios::binary);
    if (!in) Fail("packaged file missing: " + path->string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

JsonUtils::Member ToMember(const std::string& name, const nlohmann::json& value) {
    JsonUtils::Member member{name, value.is_string(), value.is_null(), {}};
    // get() returns a text without the quotes that dump() would keep. Other scalars become their
    // JSON text: 12 gives "12", true gives "true". A null gives "null", which Assign skips by
    // isNull.
    member.value = value.is_string() ? value.get<std::string>() : value.dump();
    return member;
}

}  // namespace

std::vector<std::vector<JsonUtils::Member>> JsonUtils::ReadObjects(const std::string& jsonName) {
    const std::string relative = "datas/" + jsonName + ".json";
    // With exceptions turned off, text that does not parse gives a discarded value, which the
    // is_array() test rejects.
    const nlohmann::json list = nlohmann::json::parse(ReadPackaged(relative), nullptr, false);
    if (!list.is_array()) Fail(relative + " is not a JSON list");
    std::vector<std::vector<Member>> objects;
    for (const auto& item : list) {
        if (!item.is_object()) Fail(relative + " holds an entry that is not an object");
        // An empty object still adds an entry, which becomes a row of default values.
        auto& members = objects.emplace_back();
        for (const auto& [name, value] : item.items()) {
            if (value.is_structured()) Fail(relative + ": member " + name + " is not a single value");
            members.push_back(ToMember(name, value));
        }
    }
    return objects;
}

bool JsonUtils::SameName(const std::string& a, const std::string& b) { return eng::SameIgnoringCase(a, b); }
