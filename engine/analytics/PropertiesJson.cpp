#include "engine/analytics/PropertiesJson.h"

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace eng {

namespace {

nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::ordered_json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) return WidenFloat(v);
            else return v;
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
