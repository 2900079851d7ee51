#pragma once
#include <memory>

#include "app/vormel/SceneBuilder.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "game/assets/ModPreview.h"

// The content designer's look at one mod: reads the packaged tables and the asset catalogue,
// then opens the preview. Headless the run ends once the preview has played its loops; in a
// window they go on playing until the window is closed.
class PreviewBuilder : public SceneBuilder {
public:
    explicit PreviewBuilder(int modId) : _modId(modId) {}

    std::string title() const override { return "Vormel Stage: mod preview"; }
    bool drawsHeadless() const override { return true; }
    void Build(AppPlatform& platform) override;
    bool Done(int frames) override;
    bool Finish(AppPlatform& platform, const std::filesystem::path& record) override;

private:
    enum class Phase { Loading, Playing, Failed };

    void Open(int frames);

    int _modId;
    bool _windowed = false;
    // Shared with the tables' completion, which may come after this builder is gone.
    std::shared_ptr<bool> _tablesRead = std::make_shared<bool>(false);
    eng::Task<bool> _catalogue;
    Phase _phase = Phase::Loading;
    int _openedAt = 0;
    eng::Ref<ModPreview> _preview;
};
