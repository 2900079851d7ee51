#pragma once
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

// Tolerant readers of the host's notification values: a missing object, a missing key or a
// null value gives the default; so does a value that does not read as the kind asked for.
class AdmobSdkUtils {
public:
    static std::string GetStringFromDictionary(const nlohmann::json* dictionary, const std::string& key,
                                               const std::string& defaultValue);
    static double GetDoubleFromDictionary(const nlohmann::json* dictionary, const std::string& key,
                                          double defaultValue);
    static int64_t GetLongFromDictionary(const nlohmann::json* dictionary, const std::string& key,
                                         int64_t defaultValue);
    // none -> "", a floating value -> its "."-decimal text, anything else -> its own text form.
    static std::string InvariantCultureToString(const nlohmann::json* value);
};
