// GameLayer and song codes: the song on stage shared as a code, and a shared song put on stage.
#include <algorithm>
#include <array>
#include <stdexcept>

#include "engine/device/Clipboard.h"
#include "engine/log/Log.h"
#include "game/stage/GameLayer.h"
#include "game/stage/ModItem.h"
#include "game/stage/ModPlayerItem.h"
#include "game/ui/TipWindow.h"

void GameLayer::OnShareBtnClick() {
    const SongArrangement song = Arrangement();
    if (song.empty()) {
        TipWindow::Instance().Show("code_nothing_to_share");
        return;
    }
    const std::string code = SongCode::Encode(song);
    eng::Clipboard::SetText(code);
    eng::Log::Info("stage: copied the song code " + code);
    TipWindow::Instance().Show("code_copied", code);
}

SongArrangement GameLayer::Arrangement() const {
    SongArrangement song;
    song.modId = _curModId;
    for (const auto& [key, slot] : _gamePlayerItems) {
        if (key >= SongArrangement::kSlots) break;
        const ModPlayerItemData& d = slot->GetData();
        if (!d.IsSetData) continue;
        const auto item = std::find_if(_gameItems.begin(), _gameItems.end(), [&d](const auto& entry) {
            return entry.second->GetData().TableData == d.TableData;
        });
        if (item == _gameItems.end()) continue;
        const auto k = static_cast<size_t>(key);
        song.sounds[k] = item->first;
        song.muted[k] = d.IsMute && slot->isFirstPlay;
    }
    return song;
}

// A drop as the keyboard makes one, so the song keeps every rule and event of a drop; a sound
// dropped on a stopped stage starts with the first, so all of them start together.
void GameLayer::ApplySong(const SongArrangement& song) {
    if (song.modId != _curModId)
        throw std::invalid_argument("a song of mod " + std::to_string(song.modId) + " on the stage of mod " +
                                    std::to_string(_curModId));
    bool skipped = false;
    std::array<bool, SongArrangement::kSlots> muted{};
    for (const auto& [key, slot] : _gamePlayerItems) {
        if (key >= SongArrangement::kSlots) break;
        const auto k = static_cast<size_t>(key);
        const auto item = _gameItems.find(song.sounds[k]);
        if (item == _gameItems.end() || slot->GetData().IsSetData || item->second->GetData().IsSet) continue;
        if (!slot->isUnlock() || item->second->Locked()) {
            skipped = true;
            continue;
        }
        for (const auto& [other, target] : _gamePlayerItems) target->SetInSize(target == slot);
        _curDragItem = item->second;
        ItemEndDrag(item->second);
        if (!slot->GetData().IsSetData) continue;
        muted[k] = song.muted[k];
        if (muted[k]) slot->MuteEntrance();
    }
    ClearDropTarget();
    // Still entering, so nothing counts as muted yet.
    SongArrangement placed = Arrangement();
    placed.muted = muted;
    eng::Log::Info("stage: the song " + SongCode::Encode(placed) + " on stage");
    if (skipped) TipWindow::Instance().Show("code_locked_skipped");
}
