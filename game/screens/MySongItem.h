#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/SongLibrary.h"

namespace eng {
class Button;
class Text;
namespace ui {
class Image;
}
}  // namespace eng

// One row of "My songs": the mod's cover, when the song was saved and how long it is, a play
// button that shows stop while the song plays, and a delete button. The panel decides what the
// buttons do.
class MySongItem : public eng::Component {
public:
    eng::Ref<eng::ui::Image> icon;
    eng::Ref<eng::Text> dateTxt, lengthTxt;
    eng::Ref<eng::Button> playBtn, deleteBtn;
    eng::ObjectRef playObj, stopObj;

    std::function<void(MySongItem*)> onPlay, onDelete;

    // "2027-01-31 18:05" and "0:08", in every language.
    static std::string DateText(eng::DateTime at);
    static std::string LengthText(double seconds);

    void InitData(const SavedSong& song);
    void ShowPlaying(bool playing);
    const SavedSong& song() const { return _song; }

private:
    void BindButtons();
    void LoadCover();

    SavedSong _song;
    bool _bound = false;
};
