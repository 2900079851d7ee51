/*
 * Captures log output to check the game's logging front end: the prefix and log kind of each
 * level, the filling of format fields, the level filter, and the warning for messages without a
 * listener. The fixture's capture is in place for the whole test, so tests log first and then
 * compare the captured lines. The filter level is static and is put back to Debug after each test.
 */
#include "game/core/GameLog.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "game/core/EMessageType.h"

using eng::LogKind;

namespace {

class GameLogTest : public ::testing::Test {
protected:
    void TearDown() override { GameLog::DebugLevel = EDebugLevel::Debug; }
    eng::LogCapture _log;
};

}  // namespace

TEST_F(GameLogTest, EachLevelWritesItsPrefixToItsLogKind) {
    GameLog::Debug("d");
    GameLog::Info("i");
    GameLog::Warn("w");
    GameLog::Error("e");
    // Debug has no log kind of its own and shares Info, so the prefix is what tells the two apart.
    // Comparing the whole list also checks the order and that nothing extra was written.
    const std::vector<std::pair<LogKind, std::string>> expected = {{LogKind::Info, "[DEBUG]--d"},
                                                                   {LogKind::Info, "[INFO]--i"},
                                                                   {LogKind::Warning, "[WARN]--w"},
                                                                   {LogKind::Error, "[ERROR]--e"}};
    EXPECT_EQ(_log.lines(), expected);
}

TEST_F(GameLogTest, FormatFillsPositionalFieldsAndPlainTextIsKept) {
    GameLog::Debug("mod {0} loaded in {1}s, mod {0} ready", 12, 0.25);
    GameLog::Error("{0}: {1}", "load", std::string("failed"));
    // Without arguments the text is not treated as a format, so braces pass through unchanged.
    GameLog::Info("{not a field}");
    EXPECT_TRUE(_log.Contains("[DEBUG]--mod 12 loaded in 0.25s, mod 12 ready"));
    EXPECT_TRUE(_log.Contains("[ERROR]--load: failed"));
    EXPECT_TRUE(_log.Contains("[INFO]--{not a field}"));
}

TEST_F(GameLogTest, FormatTakesAlignmentNumericFormatsAndCapitalisedBooleans) {
    // A width of 5 pads the 7 on the left with four spaces.
    GameLog::Info("[{0,5}] {1:F2} {2}", 7, 1.005f, true);
    EXPECT_TRUE(_log.Contains("[INFO]--[    7] 1.00 True")) << "1.005f is just below 1.005";
}

TEST_F(GameLogTest, LevelFilterDropsLowerLevelsWithoutFillingTheFormat) {
    GameLog::DebugLevel = EDebugLevel::Warn;
    GameLog::Debug("hidden");
    // Field 5 has no argument, so filling this text would fail. The level test has to come before
    // the formatting.
    GameLog::Info("{5} would not format", 1);
    GameLog::Warn("shown {0}", 3);
    GameLog::Error("shown too");
    const std::vector<std::pair<LogKind, std::string>> expected = {{LogKind::Warning, "[WARN]--shown 3"},
                                                                   {LogKind::Error, "[ERROR]--shown too"}};
    EXPECT_EQ(_log.lines(), expected);

    // This level lies above Error, so even errors are dropped and the count stays at the two lines
    // from before.
    GameLog::DebugLevel = EDebugLevel::Exception;
    GameLog::Error("silent");
    EXPECT_EQ(_log.lines().size(), 2u);
}

TEST_F(GameLogTest, UnheardMessageIsReportedAsWarning) {
    eng::Engine engine;
    GameLog::InstallMessengerWarning(engine.messenger());
    engine.messenger().Send(EMessageType::NativeClose);
    EXPECT_TRUE(_log.Contains("[WARN]--message not handled: NativeClose"));

    int heard = 0;
    engine.messenger().Subscribe(EMessageType::LanguagleChangeUI, [&](const eng::Message&) { ++heard; });
    // Drops the warning from the first send, so the final check sees only what the second one
    // logs.
    _log.Clear();
    engine.messenger().Send(EMessageType::LanguagleChangeUI, nullptr, 0, 0);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(_log.lines().empty());
}
