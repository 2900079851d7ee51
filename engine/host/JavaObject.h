#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/host/JavaException.h"

namespace eng {

class HostObject;
class JavaObject;

// What crosses the host boundary: null, boolean, long, double, string or an object handle.
using JavaValue = std::variant<std::monostate, bool, int64_t, double, std::string, JavaObject>;
using JavaArgs = std::vector<JavaValue>;

// A handle to an object on the host side. An empty handle is the host's null: calls through it throw.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(std::shared_ptr<HostObject> object) : _object(std::move(object)) {}

    explicit operator bool() const { return _object != nullptr; }
    const std::string& className() const;
    HostObject& host() const;

    // R is void, bool, int64_t, double, std::string or JavaObject.
    template <class R = void, class... A>
    R Call(const std::string& method, A&&... args) const;
    template <class R>
    R Get(const std::string& field) const;

    JavaValue Invoke(const std::string& method, const JavaArgs& args) const;
    JavaValue GetField(const std::string& field) const;

private:
    std::shared_ptr<HostObject> _object;
};

// Names the kind of a value for error texts ("bool", "long", "string", ...).
const char* JavaTypeName(const JavaValue& value);

// Converts a result to R; a null becomes "" or an empty handle, any other mismatch throws.
template <class R>
R JavaCast(const JavaValue& value, const std::string& what) {
    if constexpr (std::is_void_v<R>) {
        return;
    } else {
        if constexpr (std::is_same_v<R, std::string> || std::is_same_v<R, JavaObject>)
            if (std::holds_alternative<std::monostate>(value)) return R{};
        if (const R* result = std::get_if<R>(&value)) return *result;
        throw JavaException(what + " returned " + JavaTypeName(value) + ", not " +
                            JavaTypeName(JavaValue(std::in_place_type<R>)));
    }
}

// Arguments as the host sees them: every integer is a long, every text a string.
template <class T>
JavaValue ToJavaValue(T&& value) {
    using V = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<V, JavaValue> || std::is_same_v<V, bool> || std::is_same_v<V, JavaObject> ||
                  std::is_same_v<V, std::string>)
        return JavaValue(std::forward<T>(value));
    else if constexpr (std::is_integral_v<V>) return JavaValue(static_cast<int64_t>(value));
    else if constexpr (std::is_floating_point_v<V>) return JavaValue(static_cast<double>(value));
    else if constexpr (std::is_convertible_v<T, std::string>) return JavaValue(std::string(std::forward<T>(value)));
    else static_assert(sizeof(V) == 0, "not a host value");
}

template <class R, class... A>
R JavaObject::Call(const std::string& method, A&&... args) const {
    return JavaCast<R>(Invoke(method, JavaArgs{ToJavaValue(std::forward<A>(args))...}), method);
}

template <class R>
R JavaObject::Get(const std::string& field) const {
    return JavaCast<R>(GetField(field), field);
}

}  // namespace eng
