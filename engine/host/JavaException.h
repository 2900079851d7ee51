#pragma once
#include <stdexcept>

namespace eng {

// A host call that cannot be made: unknown class, method or field, a call through a null object,
// or a result of another type than the caller asked for. Callers turn it into their fallback.
class JavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace eng
