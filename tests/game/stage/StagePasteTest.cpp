// A song code pasted on the home screen starts its stage the way a mod's play button does: the
// play is counted, the start interstitial shows when due, and the stage opens with the song once
// the advertisement has closed.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/device/Clipboard.h"
#include "game/ads/AdnManager.h"
#include "game/ads/AdsManager.h"
#include "game/screens/MainLayer.h"
#include "game/tables/TagTable.h"
#include "tests/game/stage/StageFixture.h"

namespace stagepastetest {

// A host with an interstitial always ready; one shown stays until the test closes it.
class ReadyInterstitials : public AdnManager {
public:
    bool IsInterstitialAdReady(const std::string&) override { return true; }
    void ShowInter(const std::string& placement, Action callback) override {
        shown.push_back(placement);
        _onClose = std::move(callback);
    }
    void Close() {
        AdsManager::pauseOnOther = false;
        const Action onClose = std::move(_onClose);
        if (onClose) onClose();
    }
    std::vector<std::string> shown;

private:
    Action _onClose;
};

class StagePasteTest : public stagetest::StageFixture {
protected:
    stagetest::StageContent Content() const override {
        stagetest::StageContent c;
        c.layers = {"GameLayer", "MainLayer", "GameLoadLayer"};
        return c;
    }
    void AfterBoot() override {
        tables.Set("tagTable", "tagid\ttags\n1\ttag_1\n");
        TagTable::ResetForTests();
    }
    void TearDown() override {
        eng::Clipboard::SetText("");
        AdsManager::ResetForTests();
        TagTable::ResetForTests();
        LayerManager::Reset();
        StageFixture::TearDown();
    }
    bool StageEntered() const {
        if (!GameLayer::s_instance || !GameLayer::s_instance->clock().anchored()) return false;
        for (const auto& [k, slot] : GameLayer::s_instance->gamePlayerItems())
            if (slot->isAniPlaying()) return false;
        return true;
    }
    static int TimesTracked(const std::string& name) {
        int n = 0;
        for (const auto& e : AnalyticDataHelper::reportDatas) n += e.eventName == name;
        return n;
    }
};

TEST_F(StagePasteTest, APastedSongWaitsForTheStartAdAndCountsAsAPlay) {
    // Home, as the stage's home button leaves it, for a player past his first day.
    stage->Close();
    UseManualClock();
    GameData::IsNewUser = false;
    GameData::SetUserFirstGamePlayedDate(wall->Now().AddSeconds(-2 * 86400));
    const auto host = std::make_shared<ReadyInterstitials>();
    AdsManager::adMgr = host;
    auto shown = LayerManager::ShowLayer(Layer::MainLayer);
    Until([&] { return shown.IsCompleted(); });
    // The way home has an advertisement of its own; the next start is due past the 3 s gate.
    ASSERT_EQ(host->shown, std::vector<std::string>{"backhome"});
    host->Close();
    Frames(4 * 60);
    ASSERT_EQ(LayerManager::TopLayer(), LayerManager::Find(Layer::MainLayer));

    SongArrangement song;
    song.modId = 1;
    song.sounds = {1, 0, -1, 3, -1, -1, -1, -1};
    song.muted[1] = true;
    eng::Clipboard::SetText(SongCode::Encode(song));
    AnalyticDataHelper::reportDatas.clear();
    host->shown.clear();
    Key("Ctrl+V");
    Frames(30);
    ASSERT_EQ(host->shown, std::vector<std::string>{"startPlay"});
    EXPECT_EQ(GameLayer::s_instance, nullptr) << "the stage opened under the advertisement";
    EXPECT_EQ(TimesTracked("click_play"), 1);

    host->Close();
    Until([&] { return StageEntered(); });
    ASSERT_NE(GameLayer::s_instance, nullptr);
    EXPECT_EQ(GameLayer::s_instance->Arrangement(), song);
    EXPECT_EQ(TimesTracked("click_play"), 1);
    EXPECT_EQ(host->shown.size(), 1u);
}

}  // namespace stagepastetest
