// The ad-break screen and the cross-promotion layer, from the shipped templates.
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ads/ADBreak.h"
#include "game/ads/AdLayer.h"
#include "game/tables/AdTable.h"
#include "game/ui/LayerManager.h"
#include "tests/game/ads/AdsFixture.h"
#include "tests/support/TableTexts.h"

namespace {

using adstest::AdsFixture;

// Adds the break screen and the offer layer to the fixture's catalogue and gives the tests short
// ways to reach them. Screen is null until a first break has been shown, and after a break the
// object stays on the canvas, inactive.
class AdBreakTest : public AdsFixture {
protected:
    void AddTemplates(testsupport::CatalogueWriter& catalogue) override {
        // The break screen carries an Animator, so the animation types are registered before its
        // template is added.
        eng::RegisterAnimTypes();
        catalogue.AddTemplate(ADBreakUtil::kPrefab,
                              adstest::Source("content/templates/LocalUI/Prefabs/Layers/AdBreak.prefab.json"));
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/AdLayer",
                              adstest::Source("content/templates/LocalUI/Prefabs/Layers/AdLayer.prefab.json"));
    }
    eng::GameObject* Screen() const { return canvas->Find("AdBreak"); }
    void OpenAdLayer() {
        eng::Device::SetAppVersion("1.0.0");
        // Starting from a reset manager lets one test open the layer several times, once for each
        // of its cases.
        LayerManager::Reset();
        if (!high->Find("SafeArea")) eng::GameObject::Create("SafeArea", high);
        auto shown = LayerManager::ShowLayer(Layer::AdLayer);
        RunFrames(5);
        ASSERT_TRUE(shown.IsCompleted());
        ASSERT_NE(high->Find("SafeArea/AdLayer"), nullptr);
    }
    // Looks the layer up anew and uses the result without a null check, so it may be called only
    // while the layer is open.
    AdLayer* Offer() const { return high->Find("SafeArea/AdLayer")->GetComponent<AdLayer>(); }

    TableTexts texts;
};

TEST_F(AdBreakTest, ASecondBreakReusesTheScreenAndItsFirstAction) {
    int done = 0;
    ADBreakUtil::Instance().Show([&done] { ++done; });
    RunFrames(3);
    ASSERT_NE(Screen(), nullptr);
    EXPECT_TRUE(Screen()->activeSelf());
    EXPECT_EQ(Screen()->GetComponent<eng::Animator>()->currentState(), ADBreakUtil::kState);
    // The break ends between the two waits, after about three seconds: 2.9 is still too early and
    // 0.2 more is enough.
    RunSeconds(2.9);
    EXPECT_EQ(done, 0);
    RunSeconds(0.2);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(Screen()->activeSelf());

    // The screen is already there, so this action is dropped and the one from the first call runs
    // again. That is why the count reaches 2 and the canvas still has a single child.
    ADBreakUtil::Instance().Show([] { FAIL() << "only the first action is kept"; });
    RunFrames(1);
    EXPECT_EQ(canvas->childCount(), 1);
    EXPECT_LT(Screen()->GetComponent<eng::Animator>()->normalizedTime(), 0.05f) << "the animation starts over";
    RunSeconds(3.1);
    EXPECT_EQ(done, 2);
}

TEST_F(AdBreakTest, AReturningPlayersNativeOpenAdFollowsTheBreak) {
    // The fill is set before the host is reset and initialised again, so that a native ad is ready
    // when the open ad is asked for.
    eng::Settings::Set("ads.fill.nativeAd", 1.0);
    eng::DesktopAdHost::ResetForTests();
    host().Init();
    RunFrames(2);
    ads->ShowOpenAd();
    RunFrames(3);
    ASSERT_NE(Screen(), nullptr);
    // While the break is running the host shows nothing yet; the ad has to wait for its end.
    EXPECT_EQ(host().showing(), "");
    RunSeconds(3.05);
    EXPECT_EQ(host().showing(), "nativeAd") << "queued at the end of the break, shown the next frame";
    EXPECT_EQ(Property(Last("ad_native_shouldshow"), "type"), "openNative");
    // Game time stands still for as long as the ad is up, and runs again once it has ended.
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EndShownAd();
    EXPECT_EQ(eng::Time::timeScale(), 1);
}

TEST_F(AdBreakTest, WithoutANativeTheOpenAdIsShownDirectly) {
    ads->ShowOpenAd();
    RunFrames(2);
    // No break screen is created on this path, and pauseOnOther is raised only while the ad is
    // showing.
    EXPECT_EQ(Screen(), nullptr);
    EXPECT_EQ(host().showing(), "openAd");
    EXPECT_TRUE(AdsManager::pauseOnOther);
    EndShownAd();
    EXPECT_FALSE(AdsManager::pauseOnOther);
}

TEST_F(AdBreakTest, TheOfferShowsItsRowWithLineBreaksUnlessTheLanguageHasItsOwnText) {
    // In the table a line break is written as a backslash and an "n", two characters in one cell;
    // the layer has to turn them into a real line break.
    texts.Set("xpromotion",
              "Id\tVersion\tTitle\tContent\tAppIcon\tAdIcon\tAdUrl\n"
              "1\t1.0.0\tTry it\tLine one\\nLine two\tapp_icon\tad_icon\thttps://apps.example/x");
    struct Case {
        std::optional<std::unordered_map<std::string, std::string>> language;
        std::string title, content;
    };
    // Title and content are replaced separately: a language that has one of the two texts leaves
    // the other to the table's row.
    const std::vector<Case> cases{
        {std::nullopt, "Try it", "Line one\nLine two"},
        {std::unordered_map<std::string, std::string>{{"AdContent", "Our own words"}}, "Try it", "Our own words"},
        {std::unordered_map<std::string, std::string>{{"AdTitle", "Hello"}}, "Hello", "Line one\nLine two"},
    };
    for (const Case& c : cases) {
        LanguagesTable::Instance().localizedText = c.language;
        OpenAdLayer();
        EXPECT_EQ(Offer()->txt_title->text, c.title);
        EXPECT_EQ(Offer()->txt_content->text, c.content);
        // Destroyed at once and not at a later frame, so the lookup for the next case cannot find
        // this layer again.
        eng::DestroyImmediate(Offer()->gameObject());
    }
}

TEST_F(AdBreakTest, EitherButtonLetsBootGoOnAndOnlyDownloadOpensTheLink) {
    struct Case {
        const char* url;
        bool download;
        std::string opened;
    };
    // The three cases are download with a link, download with an empty one, and later with a link.
    // Boot goes on in each of them, and a link is opened in the first alone.
    for (const Case& c : {Case{"https://apps.example/x", true, "https://apps.example/x"}, Case{"", true, ""},
                          Case{"https://apps.example/x", false, ""}}) {
        texts.Set("xpromotion",
                  std::string("Id\tVersion\tTitle\tContent\tAppIcon\tAdIcon\tAdUrl\n1\t1.0.0\tT\tC\ta\tb\t") + c.url);
        // The row has just been rewritten, so the table is dropped to have it read again with this
        // case's link.
        AdTable::ResetForTests();
        int steps = 0;
        AdLayer::bootStepDone = [&steps] { ++steps; };
        // Forgetting the last link makes an empty result mean that this case opened nothing,
        // whatever the case before it did.
        eng::Device::ForgetOpenedURL();
        OpenAdLayer();
        (c.download ? Offer()->btn_downLoad : Offer()->btn_later)->onClick.Invoke();
        RunFrames(1);
        EXPECT_EQ(steps, 1);
        EXPECT_EQ(eng::Device::lastOpenedURL(), c.opened);
        EXPECT_EQ(high->Find("SafeArea/AdLayer"), nullptr);
    }
}

}  // namespace
