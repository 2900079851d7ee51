/*
 * Does the late half of template reading: references queued while the tree was read are looked up
 * from the root and bound. The Vec2 and Color codecs parse their JSON forms here too. Failures are
 * thrown as a TemplateError naming the source and the field.
 */
#include <fmt/format.h>

#include "engine/template/ComponentRegistry.h"
#include "engine/template/FieldCodec.h"

namespace eng {

void ReadContext::Fail(const std::string& field, const std::string& problem) const {
    throw TemplateError(fmt::format("{}: field '{}': {}", _source, field, problem));
}

void ReadContext::DeferReference(std::string field, std::string path,
                                 std::function<bool(GameObject*, const std::string&)> bind) {
    _deferred.push_back({std::move(field), std::move(path), std::move(bind)});
}

void ReadContext::ResolveReferences() {
    for (auto& d : _deferred) {
        // Queued paths start with '@', so one character is cut. "@Panel/Row#Image" becomes object
        // path "Panel/Row" and type "Image"; "@" and "@#Image" leave an empty path, which means
        // the root.
        std::string objectPath = d.path.substr(1);
        std::string typeName;
        if (auto hash = objectPath.find('#'); hash != std::string::npos) {
            typeName = objectPath.substr(hash + 1);
            objectPath.resize(hash);
        }
        GameObject* target = objectPath.empty() ? _root : _root->Find(objectPath);
        if (!target) Fail(d.field, "no object at '" + d.path + "'");
        if (!d.bind(target, typeName)) Fail(d.field, "no matching component at '" + d.path + "'");
    }
    _deferred.clear();
}

Component* FindComponentByTypeName(GameObject* object, const std::string& typeName) {
    // Matches the exact dynamic type: a component of a derived type registered under another name
    // isn't found by its base's name. The first match in component order wins.
    for (auto& c : object->components())
        if (ComponentRegistry::Instance().NameOf(*c) == typeName) return c.get();
    return nullptr;
}

void FieldCodec<Vec2>::Read(const nlohmann::json& j, Vec2& out, ReadContext& ctx, const std::string& field) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) ctx.Fail(field, "expected [x, y]");
    out = {j[0].get<float>(), j[1].get<float>()};
}

void FieldCodec<Color>::Read(const nlohmann::json& j, Color& out, ReadContext& ctx, const std::string& field) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#' ||
            s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            ctx.Fail(field, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        // The check above leaves only hex pairs for stoi. "#FF8000" gives 1, 128/255 (about
        // 0.502), 0 and, without alpha digits, alpha 1.
        auto channel = [&](size_t at) { return std::stoi(s.substr(at, 2), nullptr, 16) / 255.0f; };
        out = {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.Fail(field, "expected [r, g, b, a]");
    for (auto& v : j)
        if (!v.is_number()) ctx.Fail(field, "expected [r, g, b, a]");
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f};
}

}  // namespace eng
