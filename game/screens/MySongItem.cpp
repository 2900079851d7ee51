/*
 * Fills one row of the saved-song list and turns its two buttons into callbacks. InitData keeps a
 * copy of the song, writes the date and length texts, binds the buttons on the first call, resets
 * the row to its play look and starts the cover load. What a click does is left to onPlay and
 * onDelete, which receive the row itself and may be unset.
 */
#include "game/screens/MySongItem.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/assets/AddressableUtil.h"
#include "game/screens/SongItem.h"
#include "game/tables/ModListTable.h"

std::string MySongItem::DateText(eng::DateTime at) {
    return fmt::format("{0} {1:02}:{2:02}", at.ToIsoDate(), at.Hour(), at.Minute());
}

// Rounds to whole seconds before splitting, so 59.6 becomes 60 and reads "1:00", never "0:60".
// Minutes don't roll over into hours: 3725 seconds reads "62:05".
std::string MySongItem::LengthText(double seconds) {
    const auto whole = static_cast<long long>(std::llround(seconds));
    return fmt::format("{0}:{1:02}", whole / 60, whole % 60);
}

void MySongItem::InitData(const SavedSong& song) {
    _song = song;
    if (dateTxt) dateTxt->text = DateText(song.savedAt);
    if (lengthTxt) lengthTxt->text = LengthText(song.seconds());
    // A second InitData must not add the listeners again, or one click would call onPlay twice.
    if (!_bound) BindButtons();
    ShowPlaying(false);
    LoadCover();
}

void MySongItem::ShowPlaying(bool playing) {
    if (playObj) playObj->SetActive(!playing);
    if (stopObj) stopObj->SetActive(playing);
}

void MySongItem::BindButtons() {
    _bound = true;
    eng::Ref<MySongItem> self(this);
    if (playBtn)
        playBtn->onClick.AddListener([self] {
            if (self && self->onPlay) self->onPlay(self.get());
        });
    if (deleteBtn)
        deleteBtn->onClick.AddListener([self] {
            if (self && self->onDelete) self->onDelete(self.get());
        });
}

// The cover the home list shows for the mod, from the packaged atlas or else the remote one; a
// mod no longer in the list keeps the plain tile.
void MySongItem::LoadCover() {
    const ModListTable::Row mod = ModListTable::Instance().GetItem(_song.modId);
    if (!mod) return;
    // The callbacks hold a Ref and test it, since the row may have been destroyed by the time a
    // sprite arrives.
    eng::Ref<MySongItem> self(this);
    const std::string cover = mod->modCover;
    auto show = [self](std::shared_ptr<eng::Sprite> sprite) {
        if (self && self->icon) self->icon->SetSprite(std::move(sprite));
    };
    AddressableUtil::Instance().LoadSprite(
        SongItem::kLocalAtlas, cover, [show, cover](std::shared_ptr<eng::Sprite> sprite, bool ok) {
            if (ok && sprite) {
                show(std::move(sprite));
                return;
            }
            AddressableUtil::Instance().LoadSprite(SongItem::kRemoteAtlas, cover,
                                                   [show](std::shared_ptr<eng::Sprite> remote, bool found) {
                                                       if (found && remote) show(std::move(remote));
                                                   });
        });
}
