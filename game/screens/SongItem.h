#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "game/stage/SongCode.h"
#include "game/tables/ModListTable.h"

namespace eng {
class Button;
class Text;
namespace ui {
class Image;
}
}  // namespace eng
class MainLayer;

// One entry of the home list: a playable mod with its cover and play button, or a
// cross-promotion card (mod id above 10000) whose press opens its link.
class SongItem : public eng::Component {
public:
    static constexpr int kCardIds = 10000;
    static constexpr const char* kLocalAtlas = "LocalUI/Atlas/mainLayer";
    static constexpr const char* kRemoteAtlas = "Assets/RemoteResources/Remote/Atlas/RemoteUI";

    eng::Ref<eng::ui::Image> icon;
    eng::Ref<eng::Text> name;
    eng::Ref<eng::Button> btn;
    eng::Ref<eng::Button> adBtn;
    eng::ObjectRef adRoot;
    eng::ObjectRef hotBg;

    // Less than one whole day since the player's first play: the interstitial intervals differ.
    static bool FirstDay();
    // Every start of a mod, a shared song's included: the play counters and event, the start
    // interstitial (past a new player's first minutes), then the loading screen with the song;
    // entered runs once that screen is up.
    static void Play(const ModListTable::Row& row, std::optional<SongArrangement> song, std::function<void()> entered);

    void InitData(const ModListTable::Row& row, MainLayer* layer, int index);
    void RefreshShow();
    void OnTagChoice(int tagId);

    void OnPlayBtnClick();
    void OnAdBtnClick();

    const ModListTable::Row& data() const { return _data; }
    bool isCard() const { return _data && _data->modID > kCardIds; }
    bool isClick() const { return _isClick; }

private:
    void BindButtons();
    void LoadCover();
    bool HasTag(int tagId) const;
    static eng::Task<> EnterAsync(ModListTable::Row row, std::optional<SongArrangement> song,
                                  std::function<void()> entered);

    eng::Ref<MainLayer> _mainLayer;
    ModListTable::Row _data;
    int _index = 0;
    std::vector<std::string> _tagLst;
    bool _isClick = false;
    bool _bound = false;
};
