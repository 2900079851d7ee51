/*
 * Gives one mod's asset set a limited time to load and routes the player by the result. Init
 * stores the row and song and starts Preload; the load's callback and the frame clock in Update
 * both raise the same progress value. At 100, Update reads the success flag: set, it opens the
 * stage; unset, it goes back home.
 */
#include "game/screens/GameLoadLayer.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayout.h"
#include "game/assets/GameResourceManager.h"
#include "game/stage/GameLayer.h"
#include "game/tables/LanguagesTable.h"
#include "game/ui/LayerManager.h"
#include "game/ui/TipWindow.h"

GameLoadLayer* GameLoadLayer::s_instance = nullptr;

namespace {
constexpr float kLoadBarHeight = 21;
}

void GameLoadLayer::Awake() {
    s_instance = this;
    eng::EventSystem::SetMultiTouchEnabled(false);
}

void GameLoadLayer::OnDestroy() {
    StopAllCoroutines();
    if (s_instance == this) s_instance = nullptr;
}

void GameLoadLayer::Init(const ModListTableData& row, std::optional<SongArrangement> song) {
    _data = row;
    _song = std::move(song);
    _curProgress = 0;
    _isUpdate = true;
    Preload();
}

eng::Task<> GameLoadLayer::Preload() {
    eng::Ref<GameLoadLayer> self(this);
    try {
        // The callback can come after this screen is destroyed, so it checks self before writing.
        // A failed load changes nothing here: the bar runs on and Update finds the flag unset.
        const eng::Task<> load = GameResourceManager::Instance().InitData(_data, [self](bool ok) {
            if (!ok || !self) return;
            self->_isSucceed = true;
            self->_curProgress = 100;
        });
        co_await load;
    } catch (const std::exception& e) {
        eng::Log::Error(fmt::format("加载异常:{0}", e.what()));
        throw;
    }
}

void GameLoadLayer::Update() {
    if (!_isUpdate) return;
    if (_curProgress >= 100) {
        _curProgress = 100;
        _isUpdate = false;
    } else {
        // Spreads 100 over _totalTime: with 7 s, a frame of 0.07 s adds 0.07 * 100 / 7 = 1.
        _curProgress += eng::Time::deltaTime() * 100 / _totalTime;
    }
    if (text_progress) text_progress->text = "loading.." + fmt::format("{:.2f}", _curProgress) + "%";
    if (progress_front && progress_bg) {
        const float full = eng::UiLayout::CanvasRect(progress_bg.get()).width;
        progress_front->rectTransform().sizeDelta = {_curProgress / 100 * full, kLoadBarHeight};
    }
    if (_curProgress < 100) return;
    if (_isSucceed) {
        EnterGame();
    } else {
        TipWindow::Instance().Show(LanguagesTable::Instance().Name("nonet"));
        BackToMain();
    }
}

eng::Task<> GameLoadLayer::EnterGame() {
    eng::Ref<GameLoadLayer> self(this);
    // Row and song are copied before the wait, because this object and its fields can be gone by
    // the time the stage layer is up.
    const ModListTableData row = _data;
    const std::optional<SongArrangement> song = _song;
    const eng::Task<> show = LayerManager::ShowLayer(Layer::GameLayer);
    co_await show;
    LayerManager::HideLayer(Layer::MainLayer);
    if (GameLayer::s_instance) GameLayer::s_instance->Init(row);
    if (GameLayer::s_instance && song) GameLayer::s_instance->ApplySong(*song);
    if (self) self->Close();
}

void GameLoadLayer::BackToMain() {
    Close();
    LayerManager::ShowLayer(Layer::MainLayer);
}
