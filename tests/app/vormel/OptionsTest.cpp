/*
 * Runs command lines held in tables through Options::Parse and checks either the filled fields or
 * the exact error text. The accepted table pairs arguments with a check on the parsed result, and
 * the rejected table pairs them with the message left in the error string. A last test searches
 * the usage text for the option names, so a new option needs an entry in that list as well as in a
 * table.
 */
#include "app/vormel/Options.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// One accepted command line and the expectations on its result; fields that a check leaves out are
// not compared.
struct Good {
    std::vector<std::string> args;
    std::function<void(const Options&)> check;
};

TEST(OptionsTest, ReadsEveryOptionInAnyOrder) {
    const std::vector<Good> cases = {
        {{},
         [](const Options& o) {
             EXPECT_FALSE(o.headless);
             EXPECT_FALSE(o.frames);
             EXPECT_FALSE(o.seconds);
             EXPECT_FALSE(o.previewMod);
         }},
        {{"--headless", "--realtime", "--frames", "0"},
         [](const Options& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_TRUE(o.realtime);
             // Zero is a valid count here, while -1 is refused in the test below.
             EXPECT_EQ(o.frames, 0);
         }},
        {{"--seconds", "2.5", "--headless"}, [](const Options& o) { EXPECT_EQ(o.seconds, 2.5); }},
        {{"--seconds", "0"}, [](const Options& o) { EXPECT_EQ(o.seconds, 0.0); }},
        {{"--preview-mod", "-3"}, [](const Options& o) { EXPECT_EQ(o.previewMod, -3); }},
        {{"--data-dir", "d", "--config", "c.toml", "--streaming", "s", "--script", "in.txt", "--screenshot", "a.png",
          "--record", "a.wav"},
         [](const Options& o) {
             EXPECT_EQ(o.dataDir, "d");
             EXPECT_EQ(o.config, "c.toml");
             EXPECT_EQ(o.streamingAssets, "s");
             EXPECT_EQ(o.script, "in.txt");
             EXPECT_EQ(o.screenshot, "a.png");
             EXPECT_EQ(o.record, "a.wav");
         }},
        // A value that looks like an option is still the value.
        {{"--record", "--headless"},
         [](const Options& o) {
             EXPECT_EQ(o.record, "--headless");
             EXPECT_FALSE(o.headless);
         }},
        {{"--help"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
        {{"-h", "--frames", "3"}, [](const Options& o) { EXPECT_TRUE(o.help); }},
    };
    for (const Good& c : cases) {
        std::string error;
        const auto options = Options::Parse(c.args, error);
        // Stops the test on a failed parse, because the check below dereferences the result.
        ASSERT_TRUE(options) << testing::PrintToString(c.args) << ": " << error;
        c.check(*options);
    }
}

TEST(OptionsTest, RejectsBadValuesAndUnknownOptionsWithTheReason) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--seconds", "nan"}, "--seconds needs a number, not 'nan'"},
        {{"--seconds", "inf"}, "--seconds needs a number, not 'inf'"},
        {{"--seconds", "-1"}, "--seconds needs a number, not '-1'"},
        {{"--seconds", "2s"}, "--seconds needs a number, not '2s'"},
        {{"--frames", "-1"}, "--frames needs a whole number, not '-1'"},
        {{"--frames", "1.5"}, "--frames needs a whole number, not '1.5'"},
        {{"--frames", ""}, "--frames needs a whole number, not ''"},
        {{"--frames", "99999999999"}, "--frames needs a whole number, not '99999999999'"},
        {{"--preview-mod", "one"}, "--preview-mod needs a mod id, not 'one'"},
        {{"--headless", "--frames"}, "--frames needs a value"},
        {{"--screenshot"}, "--screenshot needs a value"},
        {{"--window"}, "unknown option '--window'"},
        {{"headless"}, "unknown option 'headless'"},
        // The first problem is the one reported.
        {{"--frames", "x", "--bogus"}, "--frames needs a whole number, not 'x'"},
    };
    for (const auto& [args, message] : cases) {
        // Fresh for each case, so a message cannot carry over from the one before.
        std::string error;
        EXPECT_FALSE(Options::Parse(args, error)) << testing::PrintToString(args);
        EXPECT_EQ(error, message) << testing::PrintToString(args);
    }
}

TEST(OptionsTest, UsageListsEveryOption) {
    const std::string usage = Options::Usage();
    // Kept by hand: an option missing from both this list and the usage text goes unnoticed.
    for (const char* option : {"--headless", "--realtime", "--frames", "--seconds", "--data-dir", "--config",
                               "--streaming", "--script", "--screenshot", "--record", "--preview-mod", "--help"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
