// The home screen's settings panel, pressed as a player presses it: its first opening, its close
// button and dimmed backdrop, and the music volume and sound switch, which the speakers follow at
// once and again after a restart on the same preferences file.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiLayout.h"
#include "game/ads/AdnManager.h"
#include "game/ads/AdsManager.h"
#include "game/screens/MainLayer.h"
#include "game/screens/SoundSettings.h"
#include "game/screens/TagItem.h"
#include "game/tables/TagTable.h"
#include "tests/game/screens/ScreensFixture.h"

namespace {

using namespace screenstest;

class SettingsPanelTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        tables.Set("modMain",
                   "SortID\tmodID\tmodName\tmodCover\tunlockType\tloopTime\tlockSlot\tmod2ID\tdefaultType\ttags\tp1\n"
                   "1\t1\tOne\tc1\t0\t0.75\t5\t0\t0\t1\t0\n");
        tables.Set("tagTable", "tagid\ttags\n1\ttag_1\n2\ttag_2\n");
        catalogue.AddTemplate("LocalUI/Prefabs/Layers/MainLayer", ShippedTemplate("MainLayer"));
        GameData::SetMainTag(1);
        TagTable::ResetForTests();
        Start();
        AdsManager::ResetForTests();
        AdsManager::adMgr = std::make_shared<AdnManager>();
        OpenHome();
    }
    void OpenHome() {
        Show(Layer::MainLayer);
        home = static_cast<MainLayer*>(LayerManager::Find(Layer::MainLayer));
        ASSERT_NE(home, nullptr);
        Frames(10);
    }
    // A press and release at a point across the object, from its left edge (0) to its right (1).
    static void Click(eng::GameObject* object, float across = 0.5f) {
        const eng::Rect r = eng::UiLayout::ScreenRect(object);
        const eng::Vec2 at{r.x + r.width * across, r.y + r.height / 2};
        eng::EventSystem::PointerDown(0, at);
        eng::EventSystem::PointerUp(0, at);
    }
    void Press(eng::GameObject* object, float across = 0.5f) {
        Click(object, across);
        Frames(1);
    }
    eng::GameObject* Panel(const std::string& path) const { return home->setPanel->Find(path); }
    void OpenPanel() {
        Press(home->setBtn->gameObject());
        Frames(5);
        ASSERT_TRUE(home->setPanel->activeSelf());
    }
    bool SoundShownOn() const { return home->soundOnObj->activeSelf(); }

    eng::AudioSystem audio{engine, {.offline = true}};
    MainLayer* home = nullptr;
};

}  // namespace

// The first opening switches the panel on, off, on and off on four frames and shows it on the
// fifth; later ones show it at once. The close button, and a press on the dimmed backdrop even
// over a tag of the bar, hide it; a press inside it does not.
TEST_F(SettingsPanelTest, TheFirstOpeningWarmsUpAndTheCloseButtonOrTheBackdropHideIt) {
    eng::GameObject* panel = home->setPanel.get();
    Click(home->setBtn->gameObject());
    std::string frames;
    for (int i = 0; i < 5; ++i) {
        frames += panel->activeSelf() ? (home->canvasGroup->alpha == 1 ? "V" : "+") : "-";
        Frames(1);
    }
    EXPECT_EQ(frames, "+-+-V");

    Press(Panel("Box/CloseBtn"));
    EXPECT_FALSE(panel->activeSelf());

    Press(home->setBtn->gameObject());
    EXPECT_TRUE(panel->activeSelf()) << "shown at once after the first time";
    Press(Panel("Box/Keys"));
    EXPECT_TRUE(panel->activeSelf()) << "a press inside";

    Press(home->tagItems()[1]->gameObject());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(GameData::MainTag(), 1) << "the backdrop takes the press";
}

TEST_F(SettingsPanelTest, TheVolumeAndTheSoundSwitchReachTheSpeakersAtOnceAndAfterARestart) {
    EXPECT_FLOAT_EQ(home->musicSlider->value(), 1) << "full at the first start";
    EXPECT_TRUE(home->soundToggle->isOn());
    EXPECT_TRUE(SoundShownOn());
    OpenPanel();

    Press(home->musicSlider->gameObject(), 0.25f);
    EXPECT_NEAR(home->musicSlider->value(), 0.25f, 0.01f);
    EXPECT_NEAR(audio.mixer().outputVolume(), 0.25f, 0.01f);
    Press(home->soundToggle->gameObject());
    EXPECT_FALSE(SoundShownOn());
    EXPECT_EQ(audio.mixer().outputVolume(), 0);
    const float saved = home->musicSlider->value();

    // The next start: a fresh process reads the same file and builds the home screen again.
    eng::DestroyImmediate(home->gameObject());
    eng::Prefs::Close();
    eng::AudioListener::SetOutputVolume(1);
    eng::Prefs::Open(dir / "prefs.db");
    OpenHome();
    EXPECT_FLOAT_EQ(home->musicSlider->value(), saved);
    EXPECT_FALSE(home->soundToggle->isOn());
    EXPECT_FALSE(SoundShownOn());
    EXPECT_EQ(audio.mixer().outputVolume(), 0);

    OpenPanel();
    Press(home->soundToggle->gameObject());
    EXPECT_TRUE(SoundShownOn());
    EXPECT_FLOAT_EQ(audio.mixer().outputVolume(), saved);
    EXPECT_TRUE(SoundSettings::SoundOn());
}
