#pragma once
#include <string>
#include <string_view>

namespace eng {

struct HttpStatus {
    // The standard reason phrase, "" for codes without one.
    static std::string_view ReasonPhrase(long code);
    // "HTTP/1.1 404 Not Found": the error text of a request answered with an HTTP error.
    static std::string ErrorText(long code);
};

}  // namespace eng
