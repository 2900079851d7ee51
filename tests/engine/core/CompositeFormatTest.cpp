/*
 * Checks text formatting with numbered fields through tables of format, arguments and expected
 * text, where a field can carry a width and a number format. Malformed formats must throw instead
 * of giving partial text.
 */
#include "engine/core/CompositeFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
    const char* format;
    std::vector<eng::FormatArg> args;
    const char* expected;
};

TEST(CompositeFormatTest, FormatsFieldsLikeTheInvariantCulture) {
    // Some rows pin down edges. A negative value that rounds to zero loses its sign, zero padding
    // counts digits and not the minus, and percent multiplies by 100 first. Without a format, a
    // double turns to exponent form at 1e15 and a float already at 1e7.
    const std::vector<Case> cases = {
        {"plain text", {}, "plain text"},
        {"{0} and {1} and {0}", {1, "two"}, "1 and two and 1"},
        {"{{0}} is {0}", {7}, "{0} is 7"},
        {"{0:F2}", {3.14159}, "3.14"},
        {"{0:F2}", {0.125}, "0.13"},  // ties away from zero, not to even
        {"{0:F0}", {2.5}, "3"},
        {"{0:F2}", {-0.001}, "0.00"},
        {"{0:F}", {1.0f}, "1.00"},
        {"{0:f1}", {99.96}, "100.0"},
        {"{0:F2}", {42}, "42.00"},
        {"{0:N2}", {1234567.891}, "1,234,567.89"},
        {"{0:N0}", {-1234}, "-1,234"},
        {"{0:D5}", {42}, "00042"},
        {"{0:D3}", {-7}, "-007"},
        {"{0:P1}", {0.256}, "25.6 %"},
        {"{0:P0}", {1}, "100 %"},
        {"[{0,5}]", {42}, "[   42]"},
        {"[{0,-5}]", {"ab"}, "[ab   ]"},
        {"[{0,6:F1}]", {2.25}, "[   2.3]"},
        {"{0} {1}", {true, false}, "True False"},
        {"{0}", {0.1f}, "0.1"},
        {"{0}", {0.1}, "0.1"},
        {"{0}", {1e15}, "1E+15"},
        {"{0}", {1e14}, "100000000000000"},
        {"{0}", {0.00001}, "1E-05"},
        {"{0}", {1e7f}, "1E+07"},
        {"{0}", {uint64_t{18446744073709551615u}}, "18446744073709551615"},
        {"loading..{0:F2}%", {57.5f}, "loading..57.50%"},
    };
    for (const Case& c : cases) EXPECT_EQ(eng::CompositeFormat(c.format, c.args), c.expected) << c.format;
}

TEST(CompositeFormatTest, RejectsMalformedFormats) {
    // Expected text is unused here. The rows are an unclosed field, a missing index, an index past
    // the arguments, a lone brace, an unsupported format, D on a fraction, a width that is no
    // number and text after the precision.
    const std::vector<Case> cases = {
        {"{0", {1}, ""},    {"{}", {1}, ""},       {"{1}", {1}, ""},   {"a } b", {1}, ""},
        {"{0:X}", {1}, ""}, {"{0:D2}", {1.5}, ""}, {"{0,x}", {1}, ""}, {"{0:F2a}", {1.0}, ""},
    };
    for (const Case& c : cases) EXPECT_THROW(eng::CompositeFormat(c.format, c.args), eng::FormatError) << c.format;
}

TEST(CompositeFormatTest, TakesArgumentsOfAnyTextOrNumberType) {
    const std::string name = "tulip";
    // The comparison is there to pass a bool, which prints as True.
    EXPECT_EQ(eng::Composite("{0}:{1}:{2}:{3}", name, size_t{3}, short{-2}, 'x' == 'x'), "tulip:3:-2:True");
}

}  // namespace
