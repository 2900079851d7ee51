#pragma once
#include <optional>

#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "game/stage/SongCode.h"
#include "game/tables/ModListTableData.h"
#include "game/ui/LayerBase.h"

namespace eng {
class Text;
}

// Stands between the home screen and the stage: loads the chosen mod's asset set while a bar
// fills in 7 s, then opens the stage, or, when the set has not arrived in time, shows the
// "nonet" tip and goes back home.
class GameLoadLayer : public LayerBase {
public:
    static GameLoadLayer* s_instance;

    eng::ObjectRef progress_front;
    eng::ObjectRef progress_bg;
    eng::Ref<eng::Text> text_progress;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // song: a shared song the stage opens with.
    void Init(const ModListTableData& row, std::optional<SongArrangement> song = std::nullopt);

    float curProgress() const { return _curProgress; }
    bool isSucceed() const { return _isSucceed; }

private:
    eng::Task<> Preload();
    eng::Task<> EnterGame();
    void BackToMain();

    ModListTableData _data;
    std::optional<SongArrangement> _song;
    bool _isUpdate = false;
    float _curProgress = 0;
    bool _isSucceed = false;
    float _totalTime = 7;
};
