/*
 * Checks how LanguagesTable loads a tab-separated table, picks a column and turns keys into
 * finished texts, and how labels on screen follow it. The fixture supplies a small table and an
 * English system language; a test then calls InitLanguage, which goes by the system language, or
 * Initialize with a language of its own. Until one of them has run, Name() hands keys back
 * unchanged. A load also notifies OnLanguageChange subscribers, which is how labels already on
 * screen get their text.
 */
#include "game/tables/LanguagesTable.h"

#include <gtest/gtest.h>

#include <any>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/template/Template.h"
#include "engine/text/ArabicShaper.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"
#include "game/core/EMessageType.h"
#include "game/core/GameData.h"
#include "game/tables/LocalizationText.h"
#include "game/tables/TableError.h"
#include "tests/support/ProcessState.h"
#include "tests/support/TableTexts.h"

namespace {

// kaf, teh, beh ("he wrote"), and the countdown with an Arabic-Indic placeholder digit.
const std::string kArabicWord = "\u0643\u062A\u0628";
// U+0660 is the Arabic-Indic zero, so the braces mean the same as {0} in the other columns.
const std::string kArabicCountdown = "\u0643\u062A\u0628 {\u0660}";

class LanguagesTableTest : public ::testing::Test {
protected:
    // The language is set before any test builds the table, because InitLanguage reads it from the
    // device.
    void SetUp() override {
        eng::Device::SetSystemLanguage(eng::SystemLanguage::English);
        // The column names appear in two title lines, and the second has spaces around French to
        // test trimming. The key dup appears twice with different texts, and two_lines holds a
        // backslash and an n that loading has to turn into a line break.
        texts.Set("Languages",
                  "Key\tEnglish\tFrench\tArabic\n"
                  "Key\tEnglish\t French \tArabic\n"
                  "Loading\tLoading...\tChargement...\t" +
                      kArabicWord +
                      "\n"
                      "AD Break\tAd in {0} s\tPub dans {0} s\t" +
                      kArabicCountdown +
                      "\n"
                      "progress\tloading..{0:F2}% [{1,3}]\tchargement..{0:F2}%\t" +
                      kArabicWord +
                      "\n"
                      "two_lines\tOne\\nTwo\tUn\\nDeux\t" +
                      kArabicWord + "\\n" + kArabicWord +
                      "\n"
                      "dup\tfirst\tpremier\t" +
                      kArabicWord +
                      "\n"
                      "dup\tsecond\tsecond\t" +
                      kArabicWord + "\n");
    }
    void TearDown() override {
        testsupport::ResetProcessState();
        // The tests switch the device to French or Arabic, so English is put back for whatever
        // runs next.
        eng::Device::SetSystemLanguage(eng::SystemLanguage::English);
    }
    LanguagesTable& Table() { return LanguagesTable::Instance(); }

    eng::Engine engine;
    TableTexts texts;
    eng::LogCapture log;
};

TEST_F(LanguagesTableTest, KeysReadAsThemselvesUntilLoadedThenUnknownOnesLoseUnderscores) {
    // Only builds the singleton: this logs the construction line but loads no texts, as the two
    // unchanged keys below show.
    Table();
    EXPECT_TRUE(log.Contains("[DEBUG]--Language Manager Construct"));
    EXPECT_EQ(Table().Name("swap_normal"), "swap_normal");
    EXPECT_EQ(Table().Name("AD Break", 3), "AD Break");
    Table().InitLanguage();
    // The table has no such key, so after loading the key itself is shown with its underscores as
    // spaces.
    EXPECT_EQ(Table().Name("swap_normal"), "swap normal");
    EXPECT_EQ(Table().Name("Loading"), "Loading...");
    EXPECT_EQ(Table().Name("two_lines"), "One\nTwo");
    EXPECT_EQ(Table().Name("AD Break", 3), "Ad in 3 s");
}

TEST_F(LanguagesTableTest, TextsAreCompositeFormats) {
    Table().Initialize("Languages", "English");
    // F2 writes 42.5 with two decimals as 42.50, and {1,3} pads the 7 on the left to a width of
    // three.
    EXPECT_EQ(Table().Name("progress", 42.5f, 7), "loading..42.50% [  7]");
}

TEST_F(LanguagesTableTest, DuplicateKeyKeepsTheFirstTextAndLogsOnce) {
    Table().InitLanguage();
    EXPECT_EQ(Table().Name("dup"), "first");
    int errors = 0;
    // Adds 1 for each matching line, so a duplicate reported twice would give 2.
    for (const auto& [kind, line] : log.lines()) errors += line == "重复：dup";
    EXPECT_EQ(errors, 1);
}

TEST_F(LanguagesTableTest, SystemLanguageIsMatchedAgainstTrimmedColumnTitles) {
    eng::Device::SetSystemLanguage(eng::SystemLanguage::French);
    Table().InitLanguage();
    // The title of the key column is not a language and stays out of the list.
    EXPECT_EQ(*Table().supportedList, (std::vector<std::string>{"English", "French", "Arabic"}));
    EXPECT_EQ(GameData::Language(), "French");
    EXPECT_EQ(Table().Name("Loading"), "Chargement...");
    EXPECT_EQ(Table().Name("two_lines"), "Un\nDeux");
}

TEST_F(LanguagesTableTest, LanguageNotInTheTableFallsBackToEnglish) {
    Table().Initialize("Languages", "German");
    EXPECT_EQ(Table().Name("Loading"), "Loading...");
}

TEST_F(LanguagesTableTest, ArabicTextsAreShapedAndIndicPlaceholdersStillFill) {
    eng::Device::SetSystemLanguage(eng::SystemLanguage::Arabic);
    Table().InitLanguage();
    EXPECT_EQ(Table().Name("Loading"), eng::ArabicShaper::Shape(kArabicWord));
    EXPECT_NE(Table().Name("Loading"), kArabicWord);
    // Each line is shaped on its own and the line break stays between them, so the expected text
    // is built the same way.
    EXPECT_EQ(Table().Name("two_lines"),
              eng::ArabicShaper::Shape(kArabicWord) + "\n" + eng::ArabicShaper::Shape(kArabicWord));
    const std::string countdown = Table().Name("AD Break", 3);
    // Shaping may reorder the text, so the test only asks that the 3 is there and no brace is
    // left.
    EXPECT_NE(countdown.find('3'), std::string::npos) << countdown;
    EXPECT_EQ(countdown.find("{"), std::string::npos) << countdown;
}

TEST_F(LanguagesTableTest, MissingTextIsLoggedAndShownInEnglishOrAsTheKey) {
    // Replaces the fixture's table. The greet row stops after English, and only_key has no text at
    // all.
    texts.Set("Languages",
              "Key\tEnglish\tFrench\n"
              "Key\tEnglish\tFrench\n"
              "greet\tHello\n"
              "only_key\n");
    Table().Initialize("Languages", "French");
    EXPECT_EQ(Table().Name("greet"), "Hello");
    // With no English text to fall back on, the key is shown with its underscore as a space.
    EXPECT_EQ(Table().Name("only_key"), "only key");
    EXPECT_TRUE(log.Contains("第2语种这一行有问题12"));
    EXPECT_TRUE(log.Contains("第2语种这一行有问题22"));
}

TEST_F(LanguagesTableTest, SubscribersRunThenTheUiMessageIsSent) {
    std::vector<std::string> events;
    engine.messenger().Subscribe(EMessageType::LanguagleChangeUI, [&](const eng::Message& m) {
        events.push_back("message " + std::to_string(std::any_cast<int>(m.value)));
    });
    // The handler asks for a text while it runs, which proves that the new texts are in place
    // before subscribers are called. The message follows with the int 0 as its value.
    const int id = Table().OnLanguageChange.Add([&] { events.push_back("handler " + Table().Name("Loading")); });
    Table().InitLanguage();
    EXPECT_EQ(events, (std::vector<std::string>{"handler Loading...", "message 0"}));
    Table().OnLanguageChange.Remove(id);
    events.clear();
    Table().InitLanguage();
    // Once the handler is removed, a second InitLanguage adds no event at all, the UI message
    // included.
    EXPECT_TRUE(events.empty());
}

TEST_F(LanguagesTableTest, MissingTableFailsAndKeysStayReadable) {
    texts.Remove("Languages");
    EXPECT_THROW(Table().InitLanguage(), TableError);
    EXPECT_TRUE(log.Contains("无法加载表格文件：Languages"));
    // The failed load leaves the table in its unloaded state, where keys come back unchanged.
    EXPECT_EQ(Table().Name("Loading"), "Loading");
}

}  // namespace

namespace {

// A label from a screen template: its placeholder text is the key unless the template names one.
eng::Text* Label(const std::string& placeholder, const std::string& key = "") {
    // Both registrations come before the template is used, since it names Text and
    // LocalizationText by type.
    eng::RegisterUiTypes();
    LocalizationText::RegisterType();
    // Placeholder and key are pasted into the JSON as they are, so they must not contain quotes or
    // backslashes.
    const auto label =
        eng::Template::ParseText(R"({"name": "Label", "components": [{"type": "Text", "text": ")" + placeholder +
                                     R"("}, {"type": "LocalizationText", "key": ")" + key + R"("}]})",
                                 "label");
    return eng::Instantiate(*label)->GetComponent<eng::Text>();
}

TEST_F(LanguagesTableTest, LabelsShowTheirKeyUntilTheTextsArriveThenFollowThem) {
    eng::Text* early = Label("Loading");
    engine.Tick(1.0f / 60);
    EXPECT_EQ(early->text, "Loading");
    Table().InitLanguage();
    // No tick in between: the label changes during InitLanguage itself, through its subscription.
    EXPECT_EQ(early->text, "Loading...");

    eng::Text* late = Label("placeholder", "two_lines");
    engine.Tick(1.0f / 60);
    // This label appears after the load, so no change notice reaches it and it has to fetch its
    // text by itself within its first frame.
    EXPECT_EQ(late->text, "One\nTwo");

    // Destroyed at once and not at a later frame, so that the check below sees both subscriptions
    // already gone.
    eng::DestroyImmediate(early->gameObject());
    eng::DestroyImmediate(late->gameObject());
    EXPECT_TRUE(Table().OnLanguageChange.empty());
}

}  // namespace
