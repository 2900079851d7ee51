/*
 * Builds the header list of an answer from raw lines and tells whether that answer is the one
 * carrying the body. AddLine stores names in lower case, which lets Header compare them with a
 * lowered key. It leaves code and contentLength to the caller, so code must be set before IsFinal
 * is asked.
 */
#include "engine/net/ResponseHead.h"

#include <algorithm>
#include <charconv>

#include "engine/core/TextUtil.h"

namespace eng {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<uint64_t> ResponseHead::ParseLength(std::string_view text) {
    uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits must fill the whole text: "120" gives 120, while "12, 12" from a repeated header, a
    // sign or a trailing space gives nothing.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::string ResponseHead::Header(const std::string& name) const {
    const std::string key = Lower(name);
    for (const auto& [headerName, value] : headers)
        if (headerName == key) return value;
    return "";
}

bool ResponseHead::AddLine(std::string_view raw) {
    const std::string_view line = Trim(raw);
    if (line.starts_with("HTTP/")) {
        // The headers of the answer before go, or a redirect's Location would still be found in
        // the answer it led to.
        headers.clear();
    } else if (line.empty()) {
        return false;
    } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
        std::string name = Lower(Trim(line.substr(0, colon)));
        std::string value(Trim(line.substr(colon + 1)));
        auto it =
            std::find_if(headers.begin(), headers.end(), [&](const auto& header) { return header.first == name; });
        if (it == headers.end()) headers.emplace_back(std::move(name), std::move(value));
        else it->second += ", " + value;
    }
    return true;
}

bool ResponseHead::IsFinal() const {
    if (code >= 100 && code < 200) return false;
    // A 3xx without a Location, such as 304, leads nowhere and counts as final.
    return !(code >= 300 && code < 400 && !Header("location").empty());
}

}  // namespace eng
