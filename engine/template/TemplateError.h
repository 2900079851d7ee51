#pragma once
#include <stdexcept>
#include <string>

namespace eng {

// A template that cannot be read; the text names the file and the field.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace eng
