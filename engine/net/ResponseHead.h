#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// The status and headers of one HTTP answer, read line by line as the transport hands them over.
struct ResponseHead {
    long code = 0;
    std::optional<uint64_t> contentLength;
    std::vector<std::pair<std::string, std::string>> headers;  // lower-case names; repeats joined by ", "

    // Case-insensitive; "" when absent.
    std::string Header(const std::string& name) const;
    // A status line starts a new answer (interim, redirect, final); other lines add a header.
    // False for the blank line that ends the headers.
    bool AddLine(std::string_view line);
    // Whether the answer whose headers just ended, with this code, is the one the body belongs
    // to: not an interim answer, nor a redirect about to be followed.
    bool IsFinal() const;

    // A whole unsigned decimal number, or nothing.
    static std::optional<uint64_t> ParseLength(std::string_view text);
};

}  // namespace eng
