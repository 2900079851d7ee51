/*
 * Drives one entry of the home list, which is either a playable mod or an advertising card.
 * InitData may be called again with another row; it swaps the content, picks the matching button
 * and settles visibility by the chosen tag. A click on a mod goes through Play, which records it,
 * may show an interstitial and then runs EnterAsync to open the loading layer. A click on a card
 * opens its link and counts towards hiding the cards.
 */
#include "game/screens/SongItem.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/TextUtil.h"
#include "engine/device/Device.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/assets/AddressableUtil.h"
#include "game/core/GameData.h"
#include "game/screens/GameLoadLayer.h"
#include "game/screens/MainLayer.h"
#include "game/tables/TagTable.h"
#include "game/ui/LayerManager.h"

namespace {

constexpr float kNewUserSeconds = 300;

}  // namespace

bool SongItem::FirstDay() {
    return eng::Engine::Current().clock().Now().TotalDaysSince(GameData::UserFirstGamePlayedDate()) < 1;
}

void SongItem::InitData(const ModListTable::Row& row, MainLayer* layer, int index) {
    // Compared before _data is overwritten. On the first fill _data is still empty, so the entry
    // doesn't count as moved.
    const bool moved = _data && _data != row;
    _data = row;
    _index = index;
    _mainLayer = layer;
    _tagLst = eng::SplitList(row->tags);
    if (name) name->text = row->modName;
    LoadCover();
    // An entry may show a card now and a mod later, as the list reorders.
    if (!_bound) BindButtons();
    const bool card = isCard();
    if (adBtn) adBtn->SetEnabled(card);
    if (btn) btn->SetEnabled(!card);
    if (adRoot) adRoot->SetActive(card);
    // The hot background needs a mod in the first position with a nonzero p1.
    if (hotBg) hotBg->SetActive(!card && _index == 0 && row->p1 != 0);
    // A mod that moved into this entry follows the chosen tag, not the filter of the one before.
    if (moved && !card) OnTagChoice(GameData::MainTag());
    RefreshShow();
}

void SongItem::BindButtons() {
    _bound = true;
    eng::Ref<SongItem> self(this);
    if (btn)
        btn->onClick.AddListener([self] {
            if (self) self->OnPlayBtnClick();
        });
    if (adBtn)
        adBtn->onClick.AddListener([self] {
            if (self) self->OnAdBtnClick();
        });
}

void SongItem::LoadCover() {
    eng::Ref<SongItem> self(this);
    const std::string cover = _data->modCover;
    auto show = [self](std::shared_ptr<eng::Sprite> sprite) {
        if (self && self->icon) self->icon->SetSprite(std::move(sprite));
    };
    // The remote atlas is asked after the packaged one fails. If both fail, the icon keeps the
    // sprite it had.
    AddressableUtil::Instance().LoadSprite(
        kLocalAtlas, cover, [show, cover](std::shared_ptr<eng::Sprite> sprite, bool ok) {
            if (ok && sprite) {
                show(std::move(sprite));
                return;
            }
            AddressableUtil::Instance().LoadSprite(kRemoteAtlas, cover,
                                                   [show](std::shared_ptr<eng::Sprite> remote, bool found) {
                                                       if (found && remote) show(std::move(remote));
                                                   });
        });
}

// Compares whole list entries as text, so tag 3 matches "3" but not "13".
bool SongItem::HasTag(int tagId) const {
    const std::string text = std::to_string(tagId);
    return std::find(_tagLst.begin(), _tagLst.end(), text) != _tagLst.end();
}

void SongItem::RefreshShow() {
    if (!isCard()) return;
    // A card needs at least 5 counted showings of the home screen, at most 1 card click and the
    // chosen tag. With counts 5 and 1 it shows; at 4 and 0, or 5 and 2, it stays hidden.
    const bool show = GameData::ShowMainCnt() >= 5 && GameData::ClickAdItemCnt() <= 1 && HasTag(GameData::MainTag());
    gameObject()->SetActive(show);
}

void SongItem::OnTagChoice(int tagId) { gameObject()->SetActive(HasTag(tagId)); }

void SongItem::OnPlayBtnClick() {
    eng::Log::Info("点击songitem");
    // Guards against a second click while the first is still waiting on the ad or the loading
    // layer. The entered callback lifts it.
    if (_isClick) {
        eng::Log::Info("已经点击返回");
        return;
    }
    _isClick = true;
    eng::Ref<SongItem> self(this);
    Play(_data, std::nullopt, [self] {
        if (self) self->_isClick = false;
    });
}

void SongItem::Play(const ModListTable::Row& row, std::optional<SongArrangement> song, std::function<void()> entered) {
    // Tested before the count goes up, so the event marks the first play click.
    if (GameData::ClickPlayCnt() == 0) AnalyticDataHelper::Track("nu_click_play");
    GameData::SetClickPlayCnt(GameData::ClickPlayCnt() + 1);
    GameData::SetModEnter(row->modID);
    ModListTable::Instance().RemoveP1Mod(row);
    const auto tag = TagTable::Instance().GetTagData(GameData::MainTag());
    AnalyticDataHelper::Track("click_play", {{"mod_id", row->modID}, {"tab_theme", tag ? tag->tags : std::string()}});
    // Holds its own copies of the row and callback, because the ad may call it after Play has
    // returned.
    auto enter = [row, song = std::move(song), entered = std::move(entered)] { EnterAsync(row, song, entered); };
    // A new user with 120 seconds of game time goes straight in; past 300 seconds, or for a user
    // who isn't new, the interstitial comes first and receives enter as its callback.
    if (!GameData::IsNewUser || GameData::GameTime > kNewUserSeconds) {
        eng::Log::Info("点击进入广告判断");
        AdsManager::Instance().ShowInterstitialVideo(AdType::ShowInts, "startPlay", FirstDay() ? 30.0f : 0.0f,
                                                     std::move(enter));
    } else {
        enter();
    }
}

// Takes its parameters by value: the coroutine is suspended while the layer is shown, and
// references to the caller's objects could be dead when it resumes.
eng::Task<> SongItem::EnterAsync(ModListTable::Row row, std::optional<SongArrangement> song,
                                 std::function<void()> entered) {
    const eng::Task<> show = LayerManager::ShowLayer(Layer::GameLoadLayer);
    co_await show;
    if (GameLoadLayer::s_instance) GameLoadLayer::s_instance->Init(*row, song);
    eng::Log::Info("点击进入load");
    // Runs even when no loading layer instance was there to initialise, so the entry's click guard
    // is still lifted.
    if (entered) entered();
}

void SongItem::OnAdBtnClick() {
    if (_data->lockSlot.empty()) return;
    AnalyticDataHelper::Track("click_cp_modlist", {{"url", _data->lockSlot}});
    eng::Device::OpenURL(_data->lockSlot);
    GameData::SetClickAdItemCnt(GameData::ClickAdItemCnt() + 1);
    // The second card click takes the count to 2, past the limit in RefreshShow, so the list is
    // refreshed at once.
    if (GameData::ClickAdItemCnt() > 1 && _mainLayer) _mainLayer->RefreshVormelSongItems();
}
