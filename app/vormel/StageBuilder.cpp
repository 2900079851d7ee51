#include "app/vormel/StageBuilder.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "app/vormel/AppPlatform.h"
#include "app/vormel/BootScene.h"
#include "engine/anim/AnimTypes.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/host/JavaBridge.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/log/Log.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsTypes.h"
#include "game/analytics/AnalyticsBoot.h"
#include "game/assets/GameResourceManager.h"
#include "game/assets/TemplateSpriteResolver.h"
#include "game/resources/ResourceManager.h"
#include "game/stage/GameLayer.h"
#include "game/stage/StageTypes.h"
#include "game/tables/ABTestTable.h"
#include "game/tables/LanguagesTable.h"
#include "game/tables/ModListTable.h"
#include "game/ui/GameUiTypes.h"
#include "game/ui/LayerManager.h"

namespace {

constexpr int kReadingFrames = 600;
constexpr int kLoadingFrames = 1200;
constexpr int kMaxHeadlessFrames = 60 * 60 * 10;  // a script that never quits ends after ten minutes

// Script times count from the moment the stage is up, not from the start of the loading.
eng::InputScript ScriptFromNow(const std::filesystem::path& file, double now) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the script " + file.string());
    std::stringstream text;
    text << "wait " << now << "\n" << in.rdbuf();
    return eng::InputScript::Parse(text.str());
}

}  // namespace

StageBuilder::StageBuilder(const Options& options) : _options(options) {}
StageBuilder::~StageBuilder() = default;

void StageBuilder::Build(AppPlatform& platform) {
    _platform = &platform;
    eng::Engine& engine = platform.engine();
    eng::JavaBridge::Attach(engine);
    BootScene::Build();
    GameUiTypes::Register();
    StageTypes::Register();
    AdsTypes::Register();
    eng::RegisterAnimTypes();
    TemplateSpriteResolver::Install();
    AnalyticsBoot::AddTo(engine.scene().Find("Global"));
    AdsManager::Install();
    ResourceManager& resources = ResourceManager::Instance();
    resources.BeginInit([&resources, read = _tablesRead] {
        resources.LoadAllConfig([read] {
            ABTestTable::InstallHook();
            *read = true;
        });
    });
    _catalogue = eng::AddressableCatalogue::Instance().InitializeAsync();
}

bool StageBuilder::Done(int frames) {
    if (_phase == Phase::Reading) Read(frames);
    if (_phase == Phase::Loading) Open(frames);
    if (_phase == Phase::Failed) return true;
    if (_phase != Phase::Playing) return false;
    if (_options.frames || _options.seconds || _platform->windowed()) return false;
    return !_script || frames - _phaseStart >= kMaxHeadlessFrames;
}

void StageBuilder::Read(int frames) {
    const bool read = *_tablesRead && _catalogue.IsCompleted();
    if (!read && frames < kReadingFrames) return;
    if (!read || _catalogue.IsFaulted() || !_catalogue.Result()) {
        eng::Log::Error("stage: the packaged tables or the asset catalogue could not be read");
        _phase = Phase::Failed;
        return;
    }
    LanguagesTable::Instance().InitLanguage();
    if (AdsManager* ads = AdsManager::Instance()) ads->Init();
    const auto row = ModListTable::Instance().GetItem(*_options.stageMod);
    if (!row) {
        eng::Log::Error(fmt::format("stage: the mod list has no mod {0}", *_options.stageMod));
        _phase = Phase::Failed;
        return;
    }
    _load = GameResourceManager::Instance().InitData(*row);
    _shown = LayerManager::ShowLayer(Layer::GameLayer);
    _phase = Phase::Loading;
    _phaseStart = frames;
}

void StageBuilder::Open(int frames) {
    const bool loaded = _load.IsCompleted() && _shown.IsCompleted();
    if (!loaded && frames - _phaseStart < kLoadingFrames) return;
    const auto row = ModListTable::Instance().GetItem(*_options.stageMod);
    if (!loaded || _load.IsFaulted() || !GameLayer::s_instance) {
        eng::Log::Error(fmt::format("stage: mod {0} or the stage template could not be loaded", row->modID));
        _phase = Phase::Failed;
        return;
    }
    GameLayer::s_instance->Init(*row);
    eng::Log::Info(fmt::format("stage: mod {0} on stage", row->modID));
    _phase = Phase::Playing;
    _phaseStart = frames;
    if (!_options.script.empty()) StartScript();
}

void StageBuilder::StartScript() {
    try {
        eng::Engine& engine = _platform->engine();
        _script = std::make_unique<eng::InputScriptPlayer>(engine, ScriptFromNow(_options.script, engine.time().unscaledTime));
        _script->SetScreenshotHandler([platform = _platform](const std::string& file) {
            if (platform->render()) platform->render()->Screenshot(file);
        });
    } catch (const std::exception& e) {
        eng::Log::Error(e.what());
        _phase = Phase::Failed;
    }
}

bool StageBuilder::Finish(AppPlatform& platform, const std::filesystem::path& record) {
    _script.reset();
    if (_phase == Phase::Failed) return false;
    if (record.empty() || !platform.recording()) return true;
    std::string error;
    if (!platform.audio().WriteRecording(record.string(), &error)) {
        eng::Log::Error("cannot write " + record.string() + ": " + error);
        return false;
    }
    eng::Log::Info("recorded the mix to " + record.string());
    return true;
}
