/*
 * Puts one mod, or the mod of a shared song, straight on the stage without the boot screen. Build
 * only starts the reading of the tables and the catalogue; from then on Done, asked before each
 * frame, moves the run through its phases. Reading waits for both, StartLoading asks for the mod's
 * assets and the stage layer, and Open fills the stage once both have come. A failure goes through
 * Fail, which ends the run and makes Finish return false. A headless song without a script is
 * captured loop by exact loop from the audio system, while other runs write the platform's mix.
 */
#include "app/vormel/StageBuilder.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

#include "app/vormel/AppPlatform.h"
#include "app/vormel/BootScene.h"
#include "engine/anim/AnimTypes.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Guard.h"
#include "engine/host/JavaBridge.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/log/Log.h"
#include "engine/platform/sdl_render/RenderSystem.h"
#include "game/ads/AdTypes.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsBoot.h"
#include "game/assets/GameResourceManager.h"
#include "game/assets/TemplateSpriteResolver.h"
#include "game/resources/ResourceManager.h"
#include "game/screens/ScreenTypes.h"
#include "game/screens/SoundSettings.h"
#include "game/stage/GameLayer.h"
#include "game/stage/SongCatalogue.h"
#include "game/stage/StageTypes.h"
#include "game/tables/ABTestTable.h"
#include "game/tables/LanguagesTable.h"
#include "game/tables/ModListTable.h"
#include "game/ui/GameUiTypes.h"
#include "game/ui/LayerManager.h"

namespace {

constexpr int kReadingFrames = 600;
// Added to the reading limit and counted from the start of the run: loading fails at frame 1800,
// which is 30 s at 1/60 s a frame.
constexpr int kLoadingFrames = 1200;
constexpr int kMaxHeadlessFrames = 60 * 60 * 10;  // a script that never quits ends after ten minutes

// Script times count from the moment the stage is up, not from the start of the loading.
eng::InputScript ScriptFromNow(const std::filesystem::path& file, double now) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the script " + file.string());
    std::stringstream text;
    // The engine's time so far becomes a first line such as "wait 2.5", which holds back the
    // script's own lines by the time the loading took.
    text << "wait " << now << "\n" << in.rdbuf();
    return eng::InputScript::Parse(text.str());
}

}  // namespace

// Zero only stands in until StartLoading takes the mod id from the song; without a song the option
// supplies it.
StageBuilder::StageBuilder(const Options& options) : _options(options), _modId(options.stageMod.value_or(0)) {}
StageBuilder::~StageBuilder() = default;

void StageBuilder::Build(AppPlatform& platform) {
    // Kept because Done is given only a frame count, while the later phases need the engine, the
    // renderer and whether there is a window.
    _platform = &platform;
    // The player's level before anything is heard, whichever screen comes first.
    SoundSettings::Apply();
    eng::JavaBridge::Attach(platform.engine());
    BootScene::BuildGame();
    TemplateSpriteResolver::Install();
    AnalyticsBoot::AddTo(platform.engine().scene().Find("Global"));
    AdsManager::Install();
    ResourceManager& resources = ResourceManager::Instance();
    // The callbacks carry their own copy of the flag's pointer and not the builder, so a late
    // completion does not reach into a builder that is gone.
    resources.BeginInit([&resources, read = _tablesRead] {
        resources.LoadAllConfig([read] {
            ABTestTable::InstallHook();
            *read = true;
        });
    });
    _catalogue = eng::AddressableCatalogue::Instance().InitializeAsync();
}

bool StageBuilder::Done(int frames) {
    switch (_phase) {
        case Phase::Reading:
            // Completion is looked at before the frame limit, so tables that arrive exactly at
            // frame 600 still count.
            if (*_tablesRead && _catalogue.IsCompleted()) {
                // IsFaulted comes first so that Result is not asked of a faulted task.
                if (_catalogue.IsFaulted() || !_catalogue.Result())
                    Fail("stage: the packaged tables or the asset catalogue could not be read");
                else StartLoading();
            } else if (frames >= kReadingFrames) {
                Fail("stage: the packaged tables or the asset catalogue could not be read");
            }
            break;
        case Phase::Loading:
            // Completed includes faulted; Open sorts out which it was.
            if (_load.IsCompleted() && _shown.IsCompleted()) Open(frames);
            else if (frames >= kReadingFrames + kLoadingFrames)
                Fail(fmt::format("stage: mod {0} or the stage template could not be loaded", _modId));
            break;
        case Phase::OnStage:
            if (_platform->windowed()) return false;
            if (_song && !_script) return SongPlayed();
            // On stage with no script and no limits, a headless run has nothing more to do and
            // ends at once. With --seconds 5 ShouldStop ends it, and a script gets up to 36000
            // frames counted from the opening, not from the start.
            return frames - _openedAt >= kMaxHeadlessFrames || (!_script && !_options.frames && !_options.seconds);
        case Phase::Failed: return true;
    }
    // A phase that failed during this very call ends the run now, without another frame.
    return _phase == Phase::Failed;
}

void StageBuilder::Fail(const std::string& why) {
    eng::Log::Error(why);
    _phase = Phase::Failed;
}

void StageBuilder::StartLoading() {
    // The language comes first because the message for a bad song code is looked up in this table.
    LanguagesTable::Instance().InitLanguage();
    AdsManager::Instance().Init();
    if (_options.song) {
        const SongCodeResult read = SongCatalogue::Read(*_options.song);
        if (!read.ok()) return Fail("stage: " + LanguagesTable::Instance().Name(read.MessageKey()));
        _song = read.song;
        _modId = read.song.modId;
    }
    const auto row = ModListTable::Instance().GetItem(_modId);
    if (!row)
        return Fail(fmt::format("stage: the mod list has no mod {0} (this run reads {1})", _modId,
                                ModListTable::Instance().TableName()));
    // The loading screen's rule: only a reported success puts the mod on stage.
    _load = GameResourceManager::Instance().InitData(*row, [complete = _setComplete](bool ok) {
        if (ok) *complete = true;
    });
    // The layer loads alongside the assets, which is why Done waits for both tasks.
    _shown = LayerManager::ShowLayer(Layer::GameLayer);
    _phase = Phase::Loading;
}

void StageBuilder::Open(int frames) {
    if (_load.IsFaulted() || !GameLayer::s_instance)
        return Fail(fmt::format("stage: mod {0} or the stage template could not be loaded", _modId));
    // The load can complete without a fault and still report failure, so the flag set by its
    // callback is checked separately.
    if (!*_setComplete)
        return Fail(fmt::format("stage: the asset set of mod {0} could not be loaded or downloaded", _modId));
    // Dereferenced without a test because StartLoading found a row for this same id, and the id
    // does not change after that.
    const ModListTableData row = *ModListTable::Instance().GetItem(_modId);
    if (!eng::Guard::Run("stage", [&row] { GameLayer::s_instance->Init(row); }))
        return Fail(fmt::format("stage: mod {0} could not be put on stage", _modId));
    // The song goes on only after Init has set the stage up for its mod.
    if (_song && !eng::Guard::Run("stage", [this] { GameLayer::s_instance->ApplySong(*_song); }))
        return Fail(fmt::format("stage: the song could not be put on the stage of mod {0}", _modId));
    // With nothing placed there would be no sound to play or record, so the run fails instead of
    // passing with silence.
    if (_song && GameLayer::s_instance->Arrangement().empty())
        return Fail("stage: none of the song's sounds can be placed (their slots or icons are locked)");
    eng::Log::Info(fmt::format("stage: mod {0} on stage", _modId));
    _phase = Phase::OnStage;
    _openedAt = frames;
    // Comes last because the script's times start from this moment. A script that cannot be loaded
    // turns the phase just set into Failed.
    if (!_options.script.empty()) LoadScript();
}

void StageBuilder::LoadScript() {
    try {
        _script = std::make_unique<eng::InputScriptPlayer>(
            _platform->engine(), ScriptFromNow(_options.script, _platform->engine().time().unscaledTime));
        _script->SetScreenshotHandler([platform = _platform](const std::string& file) {
            if (platform->render()) platform->render()->Screenshot(file);
        });
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

bool StageBuilder::SongPlayed() {
    GameLayer* stage = GameLayer::s_instance;
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    // Without a stage or an audio system there is nothing to wait for, so the run may end.
    if (!stage || !audio) return true;
    const StageClock& clock = stage->clock();
    // Loop boundaries are measured from the clock's anchor, so no start can be worked out before
    // it is set.
    if (!clock.anchored()) return false;
    // A negative start means the capture is not armed yet. Asking for the boundary after one
    // sample earlier lets one that falls on the earliest sample itself count: with both at 48000,
    // the question is put from 47999.
    if (_songFrom < 0) {
        // Armed as the clock starts, so its first downbeat is still ahead of the mixer.
        const int64_t from = clock.BoundaryAfter(audio->earliestSample() - 1);
        // The length is whole loops in samples: four loops of 96000 make 384000. If the capture is
        // refused, the start stays negative and the next frame tries again.
        if (audio->StartCapture(from, GameLayer::kSongLoops * clock.loopSamples())) _songFrom = from;
        return false;
    }
    return audio->captureFinished();
}

bool StageBuilder::WriteSong(const std::filesystem::path& record) {
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    // No recording asked for, or no audio system to take it from, counts as success.
    if (record.empty() || !audio) return true;
    std::string error;
    if (!audio->WriteCapture(record.string(), &error)) {
        eng::Log::Error("cannot write " + record.string() + ": " + error);
        return false;
    }
    eng::Log::Info("recorded the song to " + record.string());
    return true;
}

bool StageBuilder::Finish(AppPlatform& platform, const std::filesystem::path& record) {
    // Worked out before the reset below, which empties the script and would make every song run
    // look unscripted.
    const bool song = _song && !_script;
    _script.reset();
    // A failed run writes no recording, and false becomes exit code 1.
    if (_phase == Phase::Failed) return false;
    // The captured loops are written here; a song with a script or in a window was not captured
    // and takes the platform's path.
    if (song && !platform.windowed()) return WriteSong(record);
    return platform.WriteRecording(record);
}
