#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class AudioSource;
class Button;
}  // namespace eng
class Blocker;
class MySongItem;

// "My songs" on the home screen: a button that opens a panel over a dimmed backdrop listing every
// song saved from the stage, newest first. A song plays through the mixer, one at a time, and
// stops when another starts, when the panel closes or when the home screen gives way to the
// stage. Deleting asks first.
class MySongsPanel : public eng::Component {
public:
    eng::Ref<eng::Button> openBtn, closeBtn;
    eng::ObjectRef panel;
    eng::Ref<Blocker> blocker;
    eng::ObjectRef itemPref, itemRoot;
    eng::ObjectRef emptyObj;  // shown while no song is saved
    eng::ObjectRef confirmObj;
    eng::Ref<eng::Button> confirmYesBtn, confirmNoBtn;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    void Open();
    void Close();
    void Play(MySongItem* item);
    void Stop();
    void AskDelete(MySongItem* item);
    void ConfirmDelete();
    void CancelDelete();

    const std::vector<eng::Ref<MySongItem>>& items() const { return _items; }
    // The id of the song playing, 0 while none plays.
    int64_t playingId() const { return _playingId; }

private:
    void BindButtons();
    void Rebuild();
    MySongItem* Item(int64_t id) const;

    eng::Ref<eng::AudioSource> _source;
    std::vector<eng::Ref<MySongItem>> _items;
    int64_t _playingId = 0;
    int64_t _deleteId = 0;
};
