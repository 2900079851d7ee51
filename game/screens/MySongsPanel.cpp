/*
 * Runs the saved-song list: opening rebuilds the rows from SongLibrary, and the rows' callbacks
 * lead back to Play and AskDelete. Two ids carry the state, _playingId for the song sounding and
 * _deleteId for the one awaiting confirmation, with 0 meaning none in both. Stop is the common way
 * out of playback, used on close, before another song starts, at a song's natural end and before
 * the playing song is deleted.
 */
#include "game/screens/MySongsPanel.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/template/Template.h"
#include "engine/ui/Button.h"
#include "game/core/SongLibrary.h"
#include "game/screens/MySongItem.h"
#include "game/ui/Blocker.h"

void MySongsPanel::Awake() {
    _source = gameObject()->AddComponent<eng::AudioSource>();
    BindButtons();
    // Opened at start: the list is tidied before the player can save or look.
    SongLibrary::Instance();
}

void MySongsPanel::BindButtons() {
    eng::Ref<MySongsPanel> self(this);
    // Gives the four buttons one guarded form of listener: a button the template leaves out is
    // skipped, and a click after the panel is gone does nothing.
    const auto bind = [self](const eng::Ref<eng::Button>& button, void (MySongsPanel::*action)()) {
        if (button)
            button->onClick.AddListener([self, action] {
                if (self) (self.get()->*action)();
            });
    };
    bind(openBtn, &MySongsPanel::Open);
    bind(closeBtn, &MySongsPanel::Close);
    bind(confirmYesBtn, &MySongsPanel::ConfirmDelete);
    bind(confirmNoBtn, &MySongsPanel::CancelDelete);
    if (blocker)
        blocker->callback = [self] {
            if (self) self->Close();
        };
}

void MySongsPanel::Open() {
    if (!panel) return;
    Rebuild();
    // Closing leaves the confirmation box as it was, so it is hidden here before the panel shows
    // again.
    if (confirmObj) confirmObj->SetActive(false);
    panel->SetActive(true);
}

void MySongsPanel::Close() {
    Stop();
    _deleteId = 0;
    if (panel) panel->SetActive(false);
}

// The home screen is hidden when a mod's stage opens: nothing of the list may go on sounding.
void MySongsPanel::OnDisable() { Close(); }

// A song heard to its end shows its play button again.
void MySongsPanel::Update() {
    if (_playingId != 0 && _source && !_source->isPlaying()) Stop();
}

void MySongsPanel::Rebuild() {
    // Rows are made afresh rather than reused, so pointers to earlier rows must not be kept across
    // this call. Songs are tracked by id for that reason.
    for (auto& item : _items)
        if (item) eng::DestroyImmediate(item->gameObject());
    _items.clear();
    const std::vector<SavedSong> songs = SongLibrary::Instance().Songs();
    if (emptyObj) emptyObj->SetActive(songs.empty());
    if (!itemPref) return;
    eng::Ref<MySongsPanel> self(this);
    for (const SavedSong& song : songs) {
        eng::GameObject* copy = eng::Instantiate(*itemPref, itemRoot.get());
        copy->SetActive(true);
        auto* item = copy->GetComponent<MySongItem>();
        if (!item) continue;
        item->onPlay = [self](MySongItem* row) {
            if (self) self->Play(row);
        };
        item->onDelete = [self](MySongItem* row) {
            if (self) self->AskDelete(row);
        };
        item->InitData(song);
        // Must follow InitData, which resets the row to its play button. Deleting one song while
        // another plays rebuilds the list, and this brings back the stop button on the playing
        // row.
        item->ShowPlaying(song.id == _playingId);
        _items.emplace_back(item);
    }
}

MySongItem* MySongsPanel::Item(int64_t id) const {
    for (const auto& item : _items)
        if (item && item->song().id == id) return item.get();
    return nullptr;
}

// The play button of the song playing is its stop button.
void MySongsPanel::Play(MySongItem* item) {
    const int64_t id = item->song().id;
    // Read before Stop, which sets _playingId to 0. Otherwise a click on the playing song would
    // start it again instead of ending it.
    const bool wasPlaying = id == _playingId;
    Stop();
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    if (wasPlaying || !audio || !_source) return;
    std::string error;
    // The clip is loaded for the mixer's own rate. On failure the earlier song has already stopped
    // and _playingId stays 0, so the row keeps its play button.
    auto clip = eng::AudioClip::LoadFile(item->song().file, audio->mixer().rate(), &error);
    if (!clip) {
        eng::Log::Error("songs: cannot play " + item->song().file.filename().string() + ": " + error);
        return;
    }
    _source->SetClip(std::move(clip));
    _source->Play();
    _playingId = id;
    item->ShowPlaying(true);
}

void MySongsPanel::Stop() {
    if (_source && _source->clip()) {
        _source->Stop();
        // Dropping the clip also makes a repeated Stop skip this block.
        _source->SetClip(nullptr);
    }
    if (MySongItem* item = Item(_playingId)) item->ShowPlaying(false);
    _playingId = 0;
}

void MySongsPanel::AskDelete(MySongItem* item) {
    _deleteId = item->song().id;
    if (confirmObj) confirmObj->SetActive(true);
}

void MySongsPanel::ConfirmDelete() {
    // Playback ends before the library deletes the song, while its row still exists to be reset.
    if (_deleteId == _playingId) Stop();
    if (_deleteId != 0) SongLibrary::Instance().Delete(_deleteId);
    _deleteId = 0;
    if (confirmObj) confirmObj->SetActive(false);
    Rebuild();
}

void MySongsPanel::CancelDelete() {
    _deleteId = 0;
    if (confirmObj) confirmObj->SetActive(false);
}
