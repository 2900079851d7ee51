/*
 * Converts single template fields from JSON to C++ values and copies them between clones, with the
 * codec picked at compile time from the field's type. Each Read checks the JSON type and reports a
 * mismatch through ReadContext::Fail, which throws. References can't be bound while the tree is
 * still being built, so their Read only queues a callback in the context; ResolveReferences must
 * run after the whole tree is read.
 */
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/core/EnumNames.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/template/TemplateError.h"

namespace eng {

// Reading one template: where errors point, and references resolved once the whole tree exists.
class ReadContext {
public:
    ReadContext(std::string source, GameObject* root) : _source(std::move(source)), _root(root) {}

    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const;
    const std::string& source() const { return _source; }
    GameObject* root() const { return _root; }

    // "@" is the root, "@a/b" a descendant, "@a/b#Type" a component of that type name there.
    void DeferReference(std::string field, std::string path,
                        std::function<bool(GameObject*, const std::string& typeName)> bind);
    void ResolveReferences();

private:
    // One reference waiting for the tree. bind stores the found target in its field and returns
    // false when nothing there fits, which ResolveReferences turns into an error.
    struct Deferred {
        std::string field;
        std::string path;
        std::function<bool(GameObject*, const std::string&)> bind;
    };
    std::string _source;
    // Not owned; the starting point for path lookups in ResolveReferences, so it must still exist
    // then.
    GameObject* _root;
    std::vector<Deferred> _deferred;
};

// Copying a tree: what each original object and component became.
using CloneMap = std::unordered_map<const Object*, Object*>;

// How one field type is read from JSON and copied between clones. Other modules specialise it
// for their own field types (sprites, clips).
template <class M, class Enable = void>
struct FieldCodec;

template <class M>
struct FieldCodec<M, std::enable_if_t<std::is_arithmetic_v<M>>> {
    static void Read(const nlohmann::json& j, M& out, ReadContext& ctx, const std::string& field) {
        // bool is an integral type too, so it is split off first: 0 or 1 in the JSON is refused
        // for a bool.
        if constexpr (std::is_same_v<M, bool>) {
            if (!j.is_boolean()) ctx.Fail(field, "expected true or false");
            out = j.get<bool>();
        } else if constexpr (std::is_integral_v<M>) {
            // A number written as 1.0 is held as floating point and is refused here.
            if (!j.is_number_integer()) ctx.Fail(field, "expected an integer");
            out = j.get<M>();
        } else {
            // Integers pass as well, so 2 and 2.0 read alike.
            if (!j.is_number()) ctx.Fail(field, "expected a number");
            out = j.get<M>();
        }
    }
    static void Copy(const M& src, M& dst, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, ReadContext& ctx, const std::string& field) {
        if (!j.is_string()) ctx.Fail(field, "expected a text");
        out = j.get<std::string>();
    }
    static void Copy(const std::string& src, std::string& dst, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<Vec2> {
    static void Read(const nlohmann::json& j, Vec2& out, ReadContext& ctx, const std::string& field);
    static void Copy(const Vec2& src, Vec2& dst, const CloneMap&) { dst = src; }
};

template <>
struct FieldCodec<Color> {
    // [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
    static void Read(const nlohmann::json& j, Color& out, ReadContext& ctx, const std::string& field);
    static void Copy(const Color& src, Color& dst, const CloneMap&) { dst = src; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static void Read(const nlohmann::json& j, E& out, ReadContext& ctx, const std::string& field) {
        // An enumerator's value is its position in this list, so the names must follow the
        // enumeration from 0 without gaps. With three names, the number 2 and the third name give
        // the same value, and 3 fails.
        const auto& names = EnumNames<E>::values;
        if (j.is_number_integer()) {
            const auto n = j.get<int64_t>();
            if (n < 0 || n >= static_cast<int64_t>(names.size())) ctx.Fail(field, "enumeration value out of range");
            out = static_cast<E>(n);
            return;
        }
        if (!j.is_string()) ctx.Fail(field, "expected an enumeration name");
        const auto text = j.get<std::string>();
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == text) {
                out = static_cast<E>(i);
                return;
            }
        ctx.Fail(field, "unknown enumeration value '" + text + "'");
    }
    static void Copy(const E& src, E& dst, const CloneMap&) { dst = src; }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& out, ReadContext& ctx, const std::string& field) {
        if (!j.is_array()) ctx.Fail(field, "expected a list");
        // The list gets its final size before any element is read: a Ref element leaves the
        // address of out[i] in a deferred callback, and a later reallocation would leave that
        // address dangling.
        out.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
            FieldCodec<T>::Read(j[i], out[i], ctx, field + "[" + std::to_string(i) + "]");
    }
    static void Copy(const std::vector<T>& src, std::vector<T>& dst, const CloneMap& map) {
        dst.resize(src.size());
        // Elements go through their own codec rather than a plain vector assignment, so that
        // references in a list are redirected to the copies too.
        for (size_t i = 0; i < src.size(); ++i) FieldCodec<T>::Copy(src[i], dst[i], map);
    }
};

// Finds a component on an object by registered type name (or any T when the name is empty).
Component* FindComponentByTypeName(GameObject* object, const std::string& typeName);

template <class T>
struct FieldCodec<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& out, ReadContext& ctx, const std::string& field) {
        if (j.is_null()) {
            out.Reset();
            return;
        }
        // rfind at position 0 tests only the start of the text, so this asks for a leading '@'.
        if (!j.is_string() || j.get<std::string>().rfind('@', 0) != 0)
            ctx.Fail(field, "expected a reference \"@path\"");
        // The callback writes through this address later, so the field must stay where it is until
        // ResolveReferences has run.
        Ref<T>* slot = &out;
        ctx.DeferReference(field, j.get<std::string>(), [slot](GameObject* target, const std::string& typeName) {
            if constexpr (std::is_same_v<T, GameObject>) {
                // A "#Type" suffix asks for a component, which a GameObject reference can't hold.
                if (!typeName.empty()) return false;
                *slot = target;
                return true;
            } else {
                T* found = nullptr;
                if (typeName.empty()) {
                    found = target->GetComponent<T>();
                } else {
                    // The lookup goes by name alone; the cast then rejects a component that isn't
                    // a T, and the null result makes the reference fail.
                    found = dynamic_cast<T*>(FindComponentByTypeName(target, typeName));
                }
                *slot = found;
                return found != nullptr;
            }
        });
    }
    // A target inside the copied tree is swapped for its copy; one outside keeps pointing at the
    // original object, and null stays null. The map must already cover the full tree, or a
    // reference to a part added later would stay on the original.
    static void Copy(const Ref<T>& src, Ref<T>& dst, const CloneMap& map) {
        T* target = src.get();
        auto it = target ? map.find(target) : map.end();
        dst = it != map.end() ? static_cast<T*>(it->second) : target;
    }
};

}  // namespace eng
