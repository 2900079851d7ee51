/*
 * Walks the argument list with a single index. Next() steps onto an option, and Value() and
 * Number() step once more onto the value behind it, so the following Next() lands on the next
 * option. A failed read fills _error, and from then on Next() returns false.
 */
#include "app/cli/ArgReader.h"

#include <cmath>

#include "engine/core/TextUtil.h"

namespace cli {

namespace {

template <class T>
bool Parse(const std::string& text, T& out) {
    const auto value = eng::ParseWhole<T>(text);
    if (value) out = *value;
    return value.has_value();
}

}  // namespace

bool ArgReader::Next() {
    if (!ok()) return false;
    // The first call stays on index 0 and later calls step past whatever was read last. With
    // {"--out", "d", "--force"} the walk stops at 0, takes the value at 1 and stops again at 2.
    if (_started) ++_at;
    _started = true;
    return _at < _args.size();
}

const std::string* ArgReader::TakeValue() {
    if (_at + 1 >= _args.size()) {
        _error = name() + " needs a value";
        return nullptr;
    }
    return &_args[++_at];
}

bool ArgReader::Reject(const char* what, const std::string& value) {
    // TakeValue() has already moved onto the value, so the option's name is one place back.
    _error = _args[_at - 1] + " needs " + what + ", not '" + value + "'";
    return false;
}

bool ArgReader::Value(std::string& out) {
    const std::string* v = TakeValue();
    if (v) out = *v;
    return v != nullptr;
}

bool ArgReader::Value(std::filesystem::path& out) {
    const std::string* v = TakeValue();
    if (v) out = *v;
    return v != nullptr;
}

bool ArgReader::Number(int& out, const char* what, int min, int max) {
    const std::string* v = TakeValue();
    if (!v) return false;
    int n = 0;
    if (!Parse(*v, n) || n < min || n > max) return Reject(what, *v);
    // Written only after the checks, so a rejected value leaves the caller's default in place.
    out = n;
    return true;
}

bool ArgReader::Number(size_t& out, const char* what, size_t min) {
    const std::string* v = TakeValue();
    if (!v) return false;
    size_t n = 0;
    if (!Parse(*v, n) || n < min) return Reject(what, *v);
    out = n;
    return true;
}

bool ArgReader::Number(double& out, const char* what, double min) {
    const std::string* v = TakeValue();
    if (!v) return false;
    double n = 0;
    // nan and inf parse, but no duration or count can be either.
    if (!Parse(*v, n) || !std::isfinite(n) || n < min) return Reject(what, *v);
    out = n;
    return true;
}

void ArgReader::Unknown() { _error = "unknown option '" + name() + "'"; }

}  // namespace cli
