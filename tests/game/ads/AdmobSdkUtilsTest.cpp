/*
 * Checks the helpers that read a number, a whole number or a text by key from a host's JSON
 * object, and the one that turns a single value into text. A value that is absent or cannot be
 * converted must give the caller's default and not an exception.
 */
#include "game/ads/AdmobSdkUtils.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

TEST(AdmobSdkUtilsTest, ReadersTolerateEveryShapeAHostSends) {
    struct Case {
        const char* json;
        double type;
        int64_t micros;
        std::string unit;
    };
    // Numbers may come as text, with spaces around them. A whole number may have a zero fraction,
    // so "12.00" reads as 12, but 4200.5 and 1e30, which is beyond 64 bits, give the default 0. A
    // numeric unit id reads as its digits; true and null count as no number.
    const std::vector<Case> cases{
        {R"({"type": 6, "revenueMicros": 4200, "adUnitId": "u"})", 6, 4200, "u"},
        {R"({"type": "6", "revenueMicros": "4200"})", 6, 4200, ""},
        {R"({"type": " 6 ", "revenueMicros": 4200.0})", 6, 4200, ""},
        {R"({"type": 6.0, "revenueMicros": 4200.5})", 6, 0, ""},
        {R"({"revenueMicros": "12.00", "adUnitId": 7})", -1, 12, "7"},
        {R"({"type": null, "revenueMicros": "x", "adUnitId": null})", -1, 0, ""},
        {R"({"type": true, "revenueMicros": 1e30})", -1, 0, ""},
        {R"({})", -1, 0, ""},
    };
    for (const Case& c : cases) {
        const auto j = nlohmann::json::parse(c.json);
        EXPECT_EQ(AdmobSdkUtils::GetDoubleFromDictionary(&j, "type", -1), c.type) << c.json;
        EXPECT_EQ(AdmobSdkUtils::GetLongFromDictionary(&j, "revenueMicros", 0), c.micros) << c.json;
        EXPECT_EQ(AdmobSdkUtils::GetStringFromDictionary(&j, "adUnitId", ""), c.unit) << c.json;
    }
}

TEST(AdmobSdkUtilsTest, NoObjectGivesTheDefaults) {
    const auto array = nlohmann::json::parse("[1, 2]");
    // An array is valid JSON but has no keys, so it is treated like a null pointer. The defaults
    // differ from zero and empty text, so a plain zero result would fail.
    EXPECT_EQ(AdmobSdkUtils::GetDoubleFromDictionary(&array, "type", -1), -1);
    EXPECT_EQ(AdmobSdkUtils::GetLongFromDictionary(nullptr, "revenueMicros", 5), 5);
    EXPECT_EQ(AdmobSdkUtils::GetStringFromDictionary(nullptr, "adType", "none"), "none");
}

TEST(AdmobSdkUtilsTest, FloatingValuesReadWithADecimalPoint) {
    const auto j = nlohmann::json::parse(R"({"revenue": 0.0042, "big": 1234567.5})");
    // The object is const, where looking up an absent key with brackets is not allowed in this
    // library; the key must be in the text above.
    EXPECT_EQ(AdmobSdkUtils::InvariantCultureToString(&j["revenue"]), "0.0042");
    EXPECT_EQ(AdmobSdkUtils::GetStringFromDictionary(&j, "big", ""), "1234567.5");
    EXPECT_EQ(AdmobSdkUtils::InvariantCultureToString(nullptr), "");
    EXPECT_DOUBLE_EQ(AdmobSdkUtils::GetDoubleFromDictionary(&j, "revenue", 0), 0.0042);
}

}  // namespace
