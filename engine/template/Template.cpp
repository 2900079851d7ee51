/*
 * Turns JSON into a dormant object tree and makes live copies of such trees. Parsing walks the
 * JSON depth first, creating objects and components and filling their fields, then resolves
 * references once their targets exist. Instantiating also takes two passes: the structure is
 * copied first while a map records what each original became, then the registered fields are
 * copied through that map. Only the finished copy is handed to a scene.
 */
#include "engine/template/Template.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/template/TemplateError.h"

namespace eng {
namespace {

void ReadRect(const nlohmann::json& j, RectTransform& rt, ReadContext& ctx, const std::string& path) {
    if (!j.is_object()) ctx.Fail(path, "expected an object");
    // The default json object iterates in sorted key order, so "stretch" is applied after the
    // other known keys, whatever their order in the file.
    for (auto& [key, value] : j.items()) {
        const std::string field = path + "." + key;
        if (key == "anchorMin") FieldCodec<Vec2>::Read(value, rt.anchorMin, ctx, field);
        else if (key == "anchorMax") FieldCodec<Vec2>::Read(value, rt.anchorMax, ctx, field);
        else if (key == "pivot") FieldCodec<Vec2>::Read(value, rt.pivot, ctx, field);
        else if (key == "anchoredPosition") FieldCodec<Vec2>::Read(value, rt.anchoredPosition, ctx, field);
        else if (key == "sizeDelta") FieldCodec<Vec2>::Read(value, rt.sizeDelta, ctx, field);
        else if (key == "localScale") FieldCodec<Vec2>::Read(value, rt.localScale, ctx, field);
        else if (key == "localRotation") FieldCodec<float>::Read(value, rt.localRotation, ctx, field);
        else if (key == "stretch") {
            bool stretch = false;
            FieldCodec<bool>::Read(value, stretch, ctx, field);
            if (stretch) rt.StretchToParent();
        } else ctx.Fail(field, "unknown field");
    }
}

void ReadComponent(const nlohmann::json& j, GameObject& object, ReadContext& ctx, const std::string& path) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) ctx.Fail(path, "a component needs a \"type\"");
    const std::string typeName = j["type"].get<std::string>();
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (!type) ctx.Fail(path + ".type", "unknown component type '" + typeName + "'");
    // The object takes ownership of the new component. Fields the JSON omits keep the values its
    // constructor gave them.
    Component* component = object.AddComponent(type->create());
    for (auto& [key, value] : j.items()) {
        if (key == "type") continue;
        const std::string field = path + "." + key;
        const FieldInfo* info = type->FindField(key);
        if (!info) ctx.Fail(field, "unknown field of " + typeName);
        info->read(*component, value, ctx, field);
    }
}

void ReadObject(const nlohmann::json& j, GameObject& object, ReadContext& ctx, const std::string& path) {
    if (!j.is_object()) ctx.Fail(path, "expected an object");
    // Sorted keys mean that "children" are built before this object's "components". References
    // don't depend on that order, as they are bound after the whole tree is read.
    for (auto& [key, value] : j.items()) {
        // The root has an empty path, which keeps a leading dot out of messages; a nested field
        // reads like children[0].rect.pivot.
        const std::string field = path.empty() ? key : path + "." + key;
        if (key == "name") {
            FieldCodec<std::string>::Read(value, object.name, ctx, field);
        } else if (key == "active") {
            bool active = true;
            FieldCodec<bool>::Read(value, active, ctx, field);
            object.SetActive(active);
        } else if (key == "rect") {
            ReadRect(value, object.rectTransform(), ctx, field);
        } else if (key == "components") {
            if (!value.is_array()) ctx.Fail(field, "expected a list");
            for (size_t i = 0; i < value.size(); ++i)
                ReadComponent(value[i], object, ctx, fmt::format("{}[{}]", field, i));
        } else if (key == "children") {
            if (!value.is_array()) ctx.Fail(field, "expected a list");
            for (size_t i = 0; i < value.size(); ++i) {
                // "GameObject" remains the child's name when its JSON gives none.
                GameObject* child = GameObject::Create("GameObject", &object);
                ReadObject(value[i], *child, ctx, fmt::format("{}[{}]", field, i));
            }
        } else {
            ctx.Fail(field, "unknown field");
        }
    }
}

using ComponentPairs = std::vector<std::pair<const Component*, Component*>>;

// Copies the structure of src under parent (a dormant copy, or nullptr for the copy's root);
// fields are copied afterwards, once every reference target has its copy.
GameObject* CloneStructure(const GameObject& src, GameObject* parent, std::unique_ptr<GameObject>& rootOut,
                           CloneMap& map, ComponentPairs& pairs) {
    GameObject* copy;
    // Only the outermost call has no parent. Its copy is owned by rootOut; deeper copies are
    // created under their parent and leave rootOut untouched.
    if (parent) {
        copy = GameObject::Create(src.name, parent);
    } else {
        rootOut = GameObject::CreateDormant(src.name);
        copy = rootOut.get();
    }
    // Objects and components both go into the map, because a Ref field may point at either.
    map[&src] = copy;
    copy->rectTransform() = src.rectTransform();
    copy->SetActive(src.activeSelf());
    for (auto& c : src.components()) {
        const ComponentType* type = ComponentRegistry::Instance().Find(typeid(*c));
        if (!type)
            throw TemplateError(fmt::format("{}: a component of an unregistered type cannot be copied", src.Path()));
        Component* made = copy->AddComponent(type->create());
        // Set directly here, apart from the registered fields that the second pass copies.
        made->SetEnabled(c->enabled());
        map[c.get()] = made;
        pairs.emplace_back(c.get(), made);
    }
    std::unique_ptr<GameObject> unused;
    for (auto& child : src.children()) CloneStructure(*child, copy, unused, map, pairs);
    return copy;
}

}  // namespace

std::shared_ptr<Template> Template::Parse(const nlohmann::json& json, const std::string& source) {
    auto t = std::make_shared<Template>();
    t->_source = source;
    t->_root = GameObject::CreateDormant("GameObject");
    // The context keeps a bare pointer to the root, and queued references point into its
    // components, so t must hold the tree until ResolveReferences returns.
    ReadContext ctx(source, t->_root.get());
    ReadObject(json, *t->_root, ctx, "");
    ctx.ResolveReferences();
    return t;
}

std::shared_ptr<Template> Template::ParseText(const std::string& text, const std::string& source) {
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // Bad syntax reaches callers as the same error type as a bad field.
        throw TemplateError(fmt::format("{}: not valid JSON: {}", source, e.what()));
    }
    return Parse(json, source);
}

std::shared_ptr<Template> Template::LoadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw TemplateError(fmt::format("{}: cannot be read", file.string()));
    std::stringstream ss;
    // An empty file gives empty text, which ParseText rejects as invalid JSON.
    ss << in.rdbuf();
    return ParseText(ss.str(), file.string());
}

GameObject* Instantiate(const Template& original, GameObject* parent) { return Instantiate(*original.root(), parent); }

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
    CloneMap map;
    ComponentPairs pairs;
    std::unique_ptr<GameObject> copy;
    CloneStructure(original, nullptr, copy, map, pairs);
    // By now the whole tree is in the map, so a reference to a later sibling also lands on its
    // copy. Fields that aren't registered keep their constructor values.
    for (auto& [src, dst] : pairs) {
        // Not null: CloneStructure has already thrown for an unregistered type.
        const ComponentType* type = ComponentRegistry::Instance().Find(typeid(*src));
        for (const FieldInfo& f : type->fields) f.copy(*src, *dst, map);
    }
    // A parent that is in no scene falls back to the current engine's scene, as a null parent
    // does.
    Scene& scene = parent && parent->scene() ? *parent->scene() : Engine::Current().scene();
    // Adoption comes last, so that hooks run on entering the scene see the copied fields.
    return scene.Adopt(std::move(copy), parent);
}

}  // namespace eng
