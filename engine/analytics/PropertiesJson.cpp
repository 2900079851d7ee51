#include "engine/analytics/PropertiesJson.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace eng {

namespace {

double Widen(float value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double wide = value;
    std::from_chars(text, written.ptr, wide);
    return wide;
}

nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
                return Widen(v);
            else
                return v;
        },
        value);
}

}  // namespace

std::string PropertiesToJson(const AnalyticsProperties& properties) {
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    for (const auto& [key, value] : properties) object[key] = ToJson(value);
    // Texts from outside may hold broken UTF-8; they are stored with replacement characters.
    return object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace eng
