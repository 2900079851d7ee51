/*
 * Checks what each answer to the rating prompt leaves behind: the reported events, the saved
 * review time and flag, and whether a review sheet or the store page opens. The fixture opens the
 * prompt on a manual clock, and the tests invoke its buttons directly, without pointer presses. An
 * answer closes the prompt, so a test that goes on must open another, which also renews the layer
 * pointer. Sheets are counted from a running total, so each check compares with the count taken
 * beforehand.
 */
#include "game/screens/RateLayer.h"

#include "engine/core/Clock.h"
#include "engine/device/Device.h"
#include "engine/host/InAppReview.h"
#include "engine/ui/Button.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using namespace screenstest;

// The shipped prompt, opened at stage entry (trigger 2) on a clock the test sets.
class RateLayerTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/RateLayer", ShippedTemplate("RateLayer"));
        eng::Settings::Set("links.store", "https://store.test");
        eng::Settings::Set("app.package_id", "test.vormel");
        Start();
        // The engine takes ownership, so a plain pointer is kept first to let tests move the time.
        // The local variable hides the member of the same name, hence this->.
        auto clock = std::make_unique<eng::ManualClock>(eng::DateTime::FromParts(2027, 1, 31, 12, 0, 0));
        this->clock = clock.get();
        engine.SetClock(std::move(clock));
        // The trigger reported as "time", so it is the 2 that begins each expected text such as
        // "2/5".
        GameData::ShowRateTime = 2;
        OpenPrompt();
    }
    void OpenPrompt() {
        Show(Layer::RateLayer);
        // A pop-up: the layer manager does not keep it.
        eng::GameObject* prompt = engine.scene().Find("Canvas_High/SafeArea/RateLayer");
        ASSERT_NE(prompt, nullptr);
        layer = prompt->GetComponent<RateLayer>();
        Frames(3);  // the ticket arrives
    }
    bool Closed() { return engine.scene().Find("Canvas_High/SafeArea/RateLayer") == nullptr; }
    // The event's "time" and "btn_id", as text; "-" where missing.
    std::string Props(const std::string& name) const {
        // Three cases stay apart: "none" when no such event was reported, "-" when it carries no
        // data, and otherwise both values, as in "2/-" for a missing button id. Event() returns
        // the first match, so tests clear the reports before repeating an answer.
        const ReportBuffer* r = Event(name);
        if (!r) return "none";
        if (!r->datas) return "-";
        auto text = [&](const char* key) {
            const AnalyticValue* v = r->datas->Find(key);
            return v ? AnalyticProperties::TextOf(*v) : std::string("-");
        };
        return text("time") + "/" + text("btn_id");
    }

    eng::ManualClock* clock = nullptr;
    RateLayer* layer = nullptr;
};

TEST_F(RateLayerTest, CloseAndALowRatingKeepThePromptsComing) {
    // Buttons are named through pointers to members, because every round has a new RateLayer to
    // apply them to.
    struct Case {
        eng::Ref<eng::Button> RateLayer::*button;
        const char* event;
        const char* props;
    };
    for (const Case& c : {Case{&RateLayer::closeBtn, "close_rate_btn", "2/-"},
                          Case{&RateLayer::lowStarBtn, "click_rate_btn", "2/1-4"}}) {
        SCOPED_TRACE(c.event);
        AnalyticDataHelper::reportDatas.clear();
        // Set to false first, so that finding it true afterwards proves the answer turned it on.
        GameData::SetIsShowRate(false);
        const int sheets = eng::InAppReview::sheetsShown();
        (layer->*c.button)->onClick.Invoke();
        Frames(1);
        EXPECT_TRUE(Closed());
        EXPECT_EQ(Props(c.event), c.props);
        EXPECT_TRUE(GameData::IsShowRate());
        EXPECT_EQ(GameData::ReviewTime(), 0);
        EXPECT_EQ(Props("initial_rate_flow"), "none");
        // 150 frames are 2.5 seconds, long enough for a sheet requested late to be counted.
        Frames(150);
        EXPECT_EQ(eng::InAppReview::sheetsShown(), sheets);
        OpenPrompt();
    }
}

TEST_F(RateLayerTest, FiveStarsRequestTheReviewSheetAndThenTheStorePageWithinAMonth) {
    const int sheets = eng::InAppReview::sheetsShown();
    layer->fiveStarBtn->onClick.Invoke();
    Frames(150);  // the sheet shows for two seconds
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Props("click_rate_btn"), "2/5");
    EXPECT_EQ(Props("initial_rate_flow"), "2/-");
    EXPECT_FALSE(GameData::IsShowRate()) << "no prompt ever again";
    EXPECT_EQ(eng::InAppReview::sheetsShown(), sheets + 1);
    // One calendar month on, the shorter month's last day.
    EXPECT_EQ(GameData::ReviewTime(), eng::DateTime::FromParts(2027, 2, 28, 12, 0, 0).Ticks());
    EXPECT_FALSE(ReviewUtils::Instance().hasTicket()) << "a launched flow uses its ticket up";

    AnalyticDataHelper::reportDatas.clear();
    // From 31 January this reaches 27 February at noon, one day before the stored time. Within
    // that span five stars open the store page, request no sheet and leave the stored time as it
    // was.
    clock->AdvanceDays(27);
    OpenPrompt();
    layer->fiveStarBtn->onClick.Invoke();
    Frames(150);
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Props("click_rate_btn"), "2/5");
    EXPECT_EQ(Props("initial_rate_flow"), "none");
    EXPECT_EQ(eng::Device::lastOpenedURL(), "https://store.test/store/apps/details?id=test.vormel");
    EXPECT_EQ(eng::InAppReview::sheetsShown(), sheets + 1);
    EXPECT_EQ(GameData::ReviewTime(), eng::DateTime::FromParts(2027, 2, 28, 12, 0, 0).Ticks()) << "unchanged";
}

// A stored time the game cannot read counts as none: five stars ask for the review sheet.
TEST_F(RateLayerTest, AnUnreadableReviewTimeCountsAsNone) {
    // Among these are a plain word, digits followed by letters, a number too large for 64 bits and
    // one in exponent form: a value that merely begins with digits must not be taken as a time.
    for (const char* stored : {"soon", "", "12abc", "99999999999999999999", "1e9"}) {
        SCOPED_TRACE(stored);
        AnalyticDataHelper::reportDatas.clear();
        // Written straight to the preferences, since the setter for a time could not store such
        // text.
        eng::Prefs::SetString("ReviewTime", stored);
        const int sheets = eng::InAppReview::sheetsShown();
        layer->fiveStarBtn->onClick.Invoke();
        Frames(150);
        EXPECT_TRUE(Closed());
        EXPECT_EQ(Props("initial_rate_flow"), "2/-");
        EXPECT_EQ(eng::InAppReview::sheetsShown(), sheets + 1);
        // The clock has not moved, so every round replaces the unreadable text with the same time,
        // one month after 31 January.
        EXPECT_EQ(GameData::ReviewTime(), eng::DateTime::FromParts(2027, 2, 28, 12, 0, 0).Ticks());
        OpenPrompt();
    }
}

}  // namespace
