#pragma once
#include <memory>
#include <optional>

#include "app/vormel/Options.h"
#include "app/vormel/SceneBuilder.h"
#include "engine/core/Task.h"
#include "game/stage/SongCode.h"

namespace eng {
class InputScriptPlayer;
}

// `--stage-mod ID`: the stage for one mod, opened directly, its asset set loaded as the loading
// screen loads it. Plays in a window until it closes, or headless until the script quits.
// `--song CODE`: the same for the code's mod, with its song in place; headless and without a
// script it ends once the song has played GameLayer::kSongLoops loops, and --record keeps those.
class StageBuilder : public SceneBuilder {
public:
    explicit StageBuilder(const Options& options);
    ~StageBuilder() override;

    std::string title() const override { return "Vormel Stage"; }
    bool drawsHeadless() const override { return true; }
    void Build(AppPlatform& platform) override;
    bool Done(int frames) override;
    bool Finish(AppPlatform& platform, const std::filesystem::path& record) override;

private:
    enum class Phase { Reading, Loading, OnStage, Failed };

    void Fail(const std::string& why);
    void StartLoading();
    void Open(int frames);
    void LoadScript();
    // Headless without a script: whether the song's loops are all captured (arming the capture
    // at its first downbeat once the clock runs).
    bool SongPlayed();
    bool WriteSong(const std::filesystem::path& record);

    const Options& _options;
    AppPlatform* _platform = nullptr;
    Phase _phase = Phase::Reading;
    int _openedAt = 0;
    // Shared with the tables' completion, which may come after this builder is gone.
    std::shared_ptr<bool> _tablesRead = std::make_shared<bool>(false);
    eng::Task<bool> _catalogue;
    eng::Task<> _load;
    // Whether the asset set reported success; shared with the load's callback like _tablesRead.
    std::shared_ptr<bool> _setComplete = std::make_shared<bool>(false);
    eng::Task<> _shown;
    int _modId = 0;
    std::optional<SongArrangement> _song;
    int64_t _songFrom = -1;
    std::unique_ptr<eng::InputScriptPlayer> _script;
};
