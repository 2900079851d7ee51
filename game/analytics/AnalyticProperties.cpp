/*
 * Keeps properties in a vector that Set and Find scan from the front, which preserves insertion
 * order at the cost of a linear search. Values leave in two ways: ToServiceProperties converts the
 * whole set and turns only AdType into text, while TextOf turns a single value of whichever type
 * into text.
 */
#include "game/analytics/AnalyticProperties.h"

#include <charconv>

// Going through Set collapses repeated keys: {"a", 1}, {"b", 2}, {"a", 3} ends as a = 3, b = 2.
AnalyticProperties::AnalyticProperties(std::initializer_list<Entry> entries) {
    _entries.reserve(entries.size());
    for (const Entry& e : entries) Set(e.first, e.second);
}

void AnalyticProperties::Set(std::string key, AnalyticValue value) {
    for (Entry& e : _entries)
        if (e.first == key) {
            e.second = std::move(value);
            return;
        }
    _entries.emplace_back(std::move(key), std::move(value));
}

// The pointer leads into the vector, so a later Set that adds a key can invalidate it. An absent
// key gives nullptr.
const AnalyticValue* AnalyticProperties::Find(std::string_view key) const {
    for (const Entry& e : _entries)
        if (e.first == key) return &e.second;
    return nullptr;
}

eng::AnalyticsProperties AnalyticProperties::ToServiceProperties() const {
    eng::AnalyticsProperties out;
    out.reserve(_entries.size());
    for (const auto& [key, value] : _entries)
        out.emplace_back(key, std::visit(
                                  [](const auto& v) -> eng::AnalyticsValue {
                                      if constexpr (std::is_same_v<std::decay_t<decltype(v)>, AdType>)
                                          return std::string(AdTypeName(v));
                                      else return v;
                                  },
                                  value));
    return out;
}

std::string AnalyticProperties::TextOf(const AnalyticValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, AdType>) {
                return AdTypeName(v);
            } else {
                // Shortest text that reads back as the same number, with "." as decimal point.
                char text[32];
                // 32 characters hold the longest case, a double of 24 such as
                // -2.2250738585072014e-308, so the error code needs no check. to_chars writes no
                // terminator; the length comes from written.ptr.
                const auto written = std::to_chars(text, text + sizeof text, v);
                return std::string(text, written.ptr);
            }
        },
        value);
}
