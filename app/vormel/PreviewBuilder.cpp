/*
 * Opens the preview of one mod once its data can be read. Build starts reading the tables and the
 * catalogue, and Done, asked before each frame, polls both and moves the phase from Loading to
 * Playing or Failed. Finish turns the phase and the preview's own state into the run's result.
 */
#include "app/vormel/PreviewBuilder.h"

#include "app/vormel/AppPlatform.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/log/Log.h"
#include "game/resources/ResourceManager.h"
#include "game/tables/ABTestTable.h"

namespace {
constexpr int kLoadingFrames = 600;
constexpr int kPlayingFrames = 3600;
}  // namespace

void PreviewBuilder::Build(AppPlatform& platform) {
    _windowed = platform.windowed();
    // The preview reads the mod's rows from the packaged tables and its assets from the catalogue.
    ResourceManager& resources = ResourceManager::Instance();
    resources.BeginInit([&resources, read = _tablesRead] {
        resources.LoadAllConfig([read] {
            ABTestTable::InstallHook();
            *read = true;
        });
    });
    _catalogue = eng::AddressableCatalogue::Instance().InitializeAsync();
}

bool PreviewBuilder::Done(int frames) {
    if (_phase == Phase::Loading) {
        const bool loaded = *_tablesRead && _catalogue.IsCompleted();
        // After 600 frames the wait is given up, and the test below tells a timeout from a
        // finished load.
        if (loaded || frames >= kLoadingFrames) {
            // The order matters: the result is read only once the task has completed without a
            // fault.
            if (loaded && !_catalogue.IsFaulted() && _catalogue.Result()) {
                Open(frames);
            } else {
                eng::Log::Error("preview: the packaged tables or the asset catalogue could not be read");
                _phase = Phase::Failed;
            }
        }
    }
    if (_phase != Phase::Playing) return _phase == Phase::Failed;
    // Opening gave no preview, so the run ends here and Finish reports the failure.
    if (!_preview) return true;
    // The limit counts from the opening: a headless preview opened at frame 40 is stopped at 3640.
    return !_windowed && (_preview->finished() || frames - _openedAt >= kPlayingFrames);
}

void PreviewBuilder::Open(int frames) {
    _preview = ModPreview::Open(_modId);
    _phase = Phase::Playing;
    _openedAt = frames;
}

bool PreviewBuilder::Finish(AppPlatform& platform, const std::filesystem::path& record) {
    if (_phase == Phase::Failed) return false;
    // A preview still playing in a window has not failed.
    const bool ok = _preview && (_preview->finished() ? _preview->succeeded() : _windowed);
    // A headless preview cut short by a frame or time limit has not finished, so it counts as
    // failed.
    if (!ok) {
        eng::Log::Error("preview of mod " + std::to_string(_modId) + " failed");
        return false;
    }
    if (record.empty() || !platform.recording()) return true;
    std::string error;
    if (!_preview->WriteRecording(record, &error)) {
        eng::Log::Error("cannot write " + record.string() + ": " + error);
        return false;
    }
    return true;
}
