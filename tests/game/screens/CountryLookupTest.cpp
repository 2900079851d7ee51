// The boot screen's country lookup, answered by a loopback server.
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/log/Log.h"
#include "engine/template/Template.h"
#include "game/ads/AdsManager.h"
#include "game/resources/ResmgrNative.h"
#include "game/resources/ResourceManager.h"
#include "game/screens/LoadLayer.h"
#include "tests/game/screens/ScreensFixture.h"
#include "tests/support/TestServer.h"

namespace {

using namespace screenstest;

// The shipped boot screen; the lookup endpoint gives `answer`, every other address fails at once.
class CountryLookupTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        server.server().Get("/geolocation", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(answer, "application/json");
            ++lookups;
        });
        server.Start();
        eng::Settings::Set("links.country_lookup", server.Url("/geolocation"));
        for (const char* key : {"content.server_url", "content.cdn_url", "links.install_country_list"})
            eng::Settings::Set(key, server.Url("/absent"));
        tables.Set("xpromotion", "Id\tVersion\tTitle\tContent\tAppIcon\tAdIcon\tAdUrl\n");
        tables.Set("abtest_table", "Id\tVer\tApplyTest\n");
        tables.Set("Languages", "Key\tEnglish\nKey\tEnglish\nLoading\tLoading\n");
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/MainLayer", Stub("MainLayer"));
    }
    // Boots and waits until the answer has arrived and been read.
    void Lookup() {
        Start();
        testsupport::WriteFile(dir / "LoadLayer.prefab.json", ShippedTemplate("LoadLayer"));
        eng::Instantiate(*eng::Template::LoadFile(dir / "LoadLayer.prefab.json"),
                         engine.scene().Find("Canvas/SafeArea"));
        for (int i = 0; i < 2000 && (lookups == 0 || !eng::WebRequestPump::Idle()); ++i) {
            engine.Tick(kStep);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(lookups, 1);
        Frames(2);  // the routine reads the answer on the frame after it came
    }

    std::string answer;
    std::atomic<int> lookups{0};
    nettest::TestServer server;
};

struct Answer {
    const char* name;
    std::string text;
    const char* code;  // what the lookup takes; "" for none
};

void PrintTo(const Answer& a, std::ostream* out) { *out << a.name; }

class CountryAnswerTest : public CountryLookupTest, public ::testing::WithParamInterface<Answer> {};

// Only a two-letter code is a country; anything else counts as a failed lookup, which leaves the
// code empty (the locale's country is used) and logs nothing of the answer.
TEST_P(CountryAnswerTest, OnlyATwoLetterCodeIsTaken) {
    answer = GetParam().text;
    eng::LogCapture log;
    Lookup();
    EXPECT_EQ(GameData::CountryCode, GetParam().code);
    EXPECT_EQ(log.ContainsSubstring("LoadCountryInfo:"), !std::string(GetParam().code).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CountryAnswerTest,
    ::testing::Values(Answer{"LowerCase", R"({"country":"de"})", "DE"},
                      Answer{"UpperCase", R"({"country":"TR"})", "TR"},
                      Answer{"ThreeLetters", R"({"country":"DEU"})", ""}, Answer{"OneLetter", R"({"country":"d"})", ""},
                      Answer{"Empty", R"({"country":""})", ""}, Answer{"Digit", R"({"country":"d1"})", ""},
                      Answer{"TwoBytesOfUtf8", R"({"country":"\u00fc"})", ""},
                      Answer{"LineBreak", R"({"country":"d\n"})", ""},
                      Answer{"ThirtyMegabytes", R"({"country":")" + std::string(30u << 20, 'x') + R"("})", ""}),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

}  // namespace
