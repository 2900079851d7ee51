#pragma once
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace eng {

// A malformed format or a field that names a missing argument.
class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One argument of a composite format. Floats stay floats: their shortest form differs from a double's.
class FormatArg {
public:
    using Value = std::variant<int64_t, uint64_t, float, double, bool, std::string_view>;

    FormatArg(bool value) : _value(value) {}
    FormatArg(float value) : _value(value) {}
    FormatArg(double value) : _value(value) {}
    FormatArg(const char* value) : _value(std::string_view(value)) {}
    FormatArg(std::string_view value) : _value(value) {}
    FormatArg(const std::string& value) : _value(std::string_view(value)) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    FormatArg(T value) {
        if constexpr (std::is_signed_v<T>) _value = static_cast<int64_t>(value);
        else _value = static_cast<uint64_t>(value);
    }

    const Value& value() const { return _value; }

private:
    Value _value;
};

// Composite formatting with the invariant culture: "{index[,alignment][:format]}" fields, "{{" and
// "}}" for braces, the standard numeric formats F, N, D and P (with an optional precision),
// "True"/"False" for booleans and the shortest round-trip form for floating-point numbers.
// Throws FormatError on a malformed format or a field past the arguments.
std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args);

template <class... A>
std::string Composite(std::string_view format, const A&... args) {
    const FormatArg list[] = {FormatArg(args)...};
    return CompositeFormat(format, list);
}

inline std::string Composite(std::string_view format) { return CompositeFormat(format, {}); }

}  // namespace eng
