/*
 * Runs the home screen: song list, tag strip, settings panel and pasted songs. Awake builds the
 * items from the tables and wires the controls; a chosen tag then comes in through ToggleChoice,
 * which passes it to the songs and scrolls the strip until the tag is in view. OnEnable refreshes
 * the song rows and, after a return from the stage, first releases its assets and asks for an ad.
 * A pasted song goes through SongItem::Play, with a flag holding off further pastes until that
 * calls back.
 */
#include "game/screens/MainLayer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/Clipboard.h"
#include "engine/device/Device.h"
#include "engine/input/Keyboard.h"
#include "engine/log/Log.h"
#include "engine/template/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiLayout.h"
#include "game/ads/AdsManager.h"
#include "game/assets/GameResourceManager.h"
#include "game/core/GameData.h"
#include "game/core/GameLog.h"
#include "game/core/VormelGlobalFunc.h"
#include "game/screens/SongItem.h"
#include "game/screens/SoundSettings.h"
#include "game/screens/TagItem.h"
#include "game/stage/SongCatalogue.h"
#include "game/tables/TagTable.h"
#include "game/ui/Blocker.h"
#include "game/ui/LayerManager.h"
#include "game/ui/TipWindow.h"

namespace {

constexpr float kCheckDelay = 0.1f;
constexpr int kPanelWarmFrames = 4;

// A live copy of a dormant child used as a template.
template <class T>
T* CreateFrom(const eng::ObjectRef& prefab, const eng::ObjectRef& parent) {
    if (!prefab) return nullptr;
    eng::GameObject* copy = eng::Instantiate(*prefab, parent.get());
    copy->SetActive(true);
    return copy->GetComponent<T>();
}

}  // namespace

void MainLayer::Awake() {
    AdsManager::Instance().ShowBanner();
    // The level the player chose last time, before anything is heard.
    SoundSettings::Apply();
    BuildList();
    BindButtons();
    BindSound();
    if (tagRect && tagRect->horizontalScrollbar) {
        eng::Ref<MainLayer> self(this);
        tagRect->horizontalScrollbar->onValueChanged.AddListener([self](float value) {
            if (self) self->OnRectValueChange(value);
        });
    }
    // Must be set before the delayed check that BuildTags starts, which measures the strip against
    // it.
    _viewportWidth = LayerManager::width() - kViewportInset;
    BuildTags();
}

void MainLayer::BuildList() {
    modDatas = ModListTable::Instance().GetGameTableDatas();
    for (size_t i = 0; i < modDatas.size(); ++i) {
        SongItem* item = CreateFrom<SongItem>(songItemPref, songItemRoot);
        if (!item) continue;
        item->InitData(modDatas[i], this, static_cast<int>(i));
        _songItems.emplace_back(item);
    }
}

void MainLayer::BindButtons() {
    eng::Ref<MainLayer> self(this);
    if (setBtn)
        setBtn->onClick.AddListener([self] {
            if (self) self->OnSetBtnClick();
        });
    if (privacyBtn) privacyBtn->onClick.AddListener([] { VormelGlobalFunc::Privacy(); });
    if (termsBtn) termsBtn->onClick.AddListener([] { VormelGlobalFunc::TermOfService(); });
    if (versionTxt) versionTxt->text = eng::Device::appVersion();
    if (pasteBtn)
        pasteBtn->onClick.AddListener([self] {
            if (self) self->OnPasteBtnClick();
        });
    if (closeBtn)
        closeBtn->onClick.AddListener([self] {
            if (self) self->HideSetPanel();
        });
    if (blocker)
        blocker->callback = [self] {
            if (self) self->HideSetPanel();
        };
}

// The panel's controls show the saved settings and change them, and what is heard, at once.
void MainLayer::BindSound() {
    if (musicSlider) {
        // Set without notifying, so showing the saved volume does not count as a change made by
        // the player.
        musicSlider->SetValueWithoutNotify(SoundSettings::MusicVolume());
        musicSlider->onValueChanged.AddListener([](float volume) { SoundSettings::SetMusicVolume(volume); });
    }
    if (soundToggle) {
        soundToggle->SetIsOnWithoutNotify(SoundSettings::SoundOn());
        eng::Ref<MainLayer> self(this);
        soundToggle->onValueChanged.AddListener([self](bool on) {
            SoundSettings::SetSoundOn(on);
            if (self) self->ShowSoundState();
        });
    }
    ShowSoundState();
}

void MainLayer::ShowSoundState() {
    if (soundOnObj && soundToggle) soundOnObj->SetActive(soundToggle->isOn());
}

void MainLayer::BuildTags() {
    eng::ToggleGroup* group = tagRoot ? tagRoot->GetComponent<eng::ToggleGroup>() : nullptr;
    for (const auto& [id, row] : TagTable::Instance().GetTagTableDatas()) {
        TagItem* tag = CreateFrom<TagItem>(tagPrefab, tagRoot);
        if (!tag) continue;
        tag->InitData(id, this, group);
        _tagItems.emplace_back(tag);
        if (id == GameData::MainTag()) tag->SetTogTure();
    }
    StartCoroutine(CheckChoiceLater());
}

eng::Routine MainLayer::CheckChoiceLater() {
    // _choiceRect is the tag ToggleChoice last recorded; when there is none, CheckPos returns at
    // once and only leftObj and rightObj are brought up to date.
    co_await eng::WaitForSeconds(kCheckDelay);
    CheckPos(_choiceRect.get());
    if (tagRect && tagRect->horizontalScrollbar) OnRectValueChange(tagRect->horizontalScrollbar->value());
}

void MainLayer::OnEnable() {
    GameData::SetShowMainCnt(GameData::ShowMainCnt() + 1);
    // Only a return from the stage releases the mod's assets, raises the open count and asks for
    // an ad; the show count above rises on other showings too.
    if (LayerManager::curLastLayer == Layer::GameLayer) {
        GameResourceManager::Instance().Release();
        GameData::SetOpenMainCnt(GameData::OpenMainCnt() + 1);
        AdsManager::Instance().ShowInterstitialVideo(AdType::ShowInts, "backhome", SongItem::FirstDay() ? 30.0f : 20.0f,
                                                     nullptr);
    }
    RefreshVormelSongItems();
}

void MainLayer::RefreshVormelSongItems() {
    modDatas = ModListTable::Instance().GetGameTableDatas();
    // Items are reused, not rebuilt. The loop stops at the shorter list: with 10 items and 12
    // rows, 10 items are refreshed.
    for (size_t i = 0; i < _songItems.size() && i < modDatas.size(); ++i)
        if (_songItems[i]) _songItems[i]->InitData(modDatas[i], this, static_cast<int>(i));
}

void MainLayer::ToggleChoice(int tagId, eng::GameObject* tagRectObject) {
    for (auto& item : _songItems)
        if (item) item->OnTagChoice(tagId);
    _choiceRect = tagRectObject;
    CheckPos(tagRectObject);
}

float MainLayer::ContentWidth() const {
    if (!tagRoot) return 0;
    // The layout is rebuilt first, so the width measured below covers the tags as they are now.
    eng::LayoutRebuilder::Rebuild(tagRoot.get());
    return eng::UiLayout::CanvasRect(tagRoot.get()).width;
}

void MainLayer::CheckPos(eng::GameObject* tag) {
    if (!tag || !tagRoot) return;
    const float w = ContentWidth();
    // Equal widths fit as well, and would divide by nothing below.
    if (w <= _viewportWidth) return;
    const float c = tagRoot->rectTransform().anchoredPosition.x;
    const eng::Rect content = eng::UiLayout::CanvasRect(tagRoot.get());
    const eng::Rect rect = eng::UiLayout::CanvasRect(tag);
    const float s = rect.width;
    // x is the tag's centre measured from the content's left edge, and c is the content's scroll
    // offset, so c + x - s / 2 is where the tag's left edge now stands. With content at 10 and a
    // tag at 110 of width 40, x is 120.
    const float x = rect.x + s / 2 - content.x;
    const float layerWidth = LayerManager::width();
    std::optional<float> value;
    if (c + x - s / 2 - kTagMargin < kLeftEdge) {
        // v is the content offset that puts the tag's left edge, margin included, on kLeftEdge. An
        // offset above 0 would pull the content past its start, so it gives 0; otherwise it
        // becomes a share of the scroll range: v = -150 with w 900 and a viewport of 600 gives 150
        // / 300 = 0.5.
        const float v = kLeftEdge - (x - s / 2 - kTagMargin);
        value = v > 0 ? 0.0f : std::max(0.0f, -v / (w - _viewportWidth));
        GameLog::Info("左边遮挡,{0}", *value);
    } else if (c + x + s / 2 + kTagMargin > layerWidth - kRightInset) {
        // How far the tag would pass the right limit at offset 0, as a share of the same range:
        // 240 over 300 gives 0.8. It is held at 1, the end of the strip.
        value = std::min(1.0f, (x + s / 2 + kTagMargin - (layerWidth - kRightInset)) / (w - _viewportWidth));
        GameLog::Info("右边遮挡,{0}", *value);
    }
    if (!value || !tagRect) return;
    if (eng::Scrollbar* bar = tagRect->horizontalScrollbar.get()) bar->SetValue(*value);
    else tagRect->SetHorizontalNormalizedPosition(*value);
}

void MainLayer::OnRectValueChange(float value) {
    eng::Log::Info(fmt::format("{}", value));
    if (ContentWidth() < _viewportWidth) return;
    // Rounding to hundredths lets a near end count as the end: 0.996 becomes 1 and hides rightObj,
    // 0.004 becomes 0 and hides leftObj.
    const float r = std::nearbyint(value * 100) / 100;  // halves to even
    if (rightObj) rightObj->SetActive(r < 1);
    if (leftObj) leftObj->SetActive(r > 0);
}

void MainLayer::OnSetBtnClick() {
    if (!setPanel || _panelOpening) return;
    // An alpha of 0 is taken as a panel not yet opened. FirstShowSetPanel ends by setting it to 1,
    // so later presses take this short way, as does a panel without a canvas group.
    if (!canvasGroup || canvasGroup->alpha != 0) {
        setPanel->SetActive(true);
        return;
    }
    StartCoroutine(FirstShowSetPanel());
}

void MainLayer::HideSetPanel() {
    if (setPanel) setPanel->SetActive(false);
}

// The first opening lays the panel out over a few frames before it becomes visible.
eng::Routine MainLayer::FirstShowSetPanel() {
    _panelOpening = true;
    for (int i = 0; i < kPanelWarmFrames; ++i) {
        // Over the 4 frames the panel goes on, off, on, off, and then on for good below. Alpha is
        // raised last, so none of the switching shows.
        setPanel->SetActive(i % 2 == 0);
        co_await eng::NextFrame();
    }
    setPanel->SetActive(true);
    canvasGroup->alpha = 1;
    _panelOpening = false;
}

// Ctrl+V pastes while the home screen is what the player sees: no pop-up, panel or ad over it.
void MainLayer::Update() {
    if (!eng::Keyboard::GetShortcutDown(eng::Key::V)) return;
    if (LayerManager::TopLayer() != this || AdsManager::adOnScreen() || (setPanel && setPanel->activeSelf())) return;
    OnPasteBtnClick();
}

void MainLayer::OnPasteBtnClick() {
    if (_songOpening) return;
    const SongCodeResult read = SongCatalogue::Read(eng::Clipboard::GetText());
    if (!read.ok()) {
        eng::Log::Info(std::string("home: the clipboard holds no song to open: ") + read.MessageKey());
        TipWindow::Instance().Show(read.MessageKey());
        return;
    }
    const ModListTable::Row row = ModListTable::Instance().GetItem(read.song.modId);
    // A mod id with no row ends here without a tip. Both early returns come before _songOpening is
    // set, since Play's callback is what clears it; a return after that point would block further
    // pastes.
    if (!row) return;
    // A pasted song starts as a play press does, so its start counts and its ad shows alike.
    _songOpening = true;
    eng::Ref<MainLayer> self(this);
    SongItem::Play(row, read.song, [self] {
        if (self) self->_songOpening = false;
    });
}
