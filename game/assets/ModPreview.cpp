/*
 * Opening a preview puts the component on a fresh canvas and starts Run, a coroutine that waits
 * for the catalogue, loads the mod's asset set, lays it out, restarts the dances once per loop
 * length and ends in Finish. LayOut also starts the sound loops and records the sample clock and
 * frame time at that moment. Reached and WriteRecording measure from that origin, so both depend
 * on LayOut having run.
 */
#include "game/assets/ModPreview.h"

#include <fmt/format.h>

#include <cmath>
#include <memory>
#include <span>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Guard.h"
#include "engine/core/Time.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTypes.h"
#include "game/assets/GameResourceManager.h"
#include "game/assets/ModPreviewLayout.h"
#include "game/assets/TemplateSpriteResolver.h"
#include "game/tables/ModListTable.h"
#include "game/tables/ModTable.h"

namespace {

// Hands the asset through unchanged, null included, so a gap is logged here and the layout still
// receives the null for its place.
template <class P>
P Expect(P asset, int modId, const std::string& what) {
    if (!asset) eng::Log::Warning(fmt::format("ModPreview: mod {0} has no {1}", modId, what));
    return asset;
}

// Asks every image for its sprite once, so the atlases the templates name start loading now
// rather than at the first drawn frame.
void TouchSprites(eng::GameObject* object) {
    for (auto* image : object->GetComponents<eng::ui::Image>()) image->sprite();
    for (const auto& child : object->children()) TouchSprites(child.get());
}

}  // namespace

// An unknown id and an exception while reading the list both end in a log line and an empty
// reference, so the caller has to test the result before using it.
eng::Ref<ModPreview> ModPreview::Open(int modId) {
    try {
        if (const auto row = ModListTable::Instance().GetItem(modId)) return Open(*row);
        eng::Log::Error(fmt::format("ModPreview: the mod list has no mod {0} (this run reads {1})", modId,
                                    ModListTable::Instance().TableName()));
    } catch (const std::exception& e) {
        eng::Log::Error(fmt::format("ModPreview: cannot read the mod list: {0}", e.what()));
    }
    return {};
}

eng::Ref<ModPreview> ModPreview::Open(const ModListTableData& modData) {
    // The mod's templates are read as they load, so their component types must be known first.
    eng::RegisterUiTypes();
    eng::RegisterAnimTypes();
    TemplateSpriteResolver::Install();
    eng::GameObject* canvas = ModPreviewLayout::MakeCanvas("ModPreview");
    auto* preview = canvas->AddComponent<ModPreview>();
    // Run and the steps after it read the mod from this member, so it is filled before the
    // coroutine starts.
    preview->_modData = modData;
    preview->StartCoroutine(preview->Run());
    return preview;
}

// Predicates are named before they are awaited: g++ 12 may destroy a temporary inside a co_await twice.
eng::Routine ModPreview::Run() {
    const eng::Task<bool> catalogue = eng::AddressableCatalogue::Instance().InitializeAsync();
    auto catalogueRead = [catalogue] { return catalogue.IsCompleted(); };
    co_await eng::WaitUntil{catalogueRead};
    // The fault test comes first so that Result() is not asked of a task that ended in an
    // exception.
    if (catalogue.IsFaulted() || !catalogue.Result()) {
        eng::Log::Error("ModPreview: no asset catalogue can be read");
        Finish(false);
        co_return;
    }
    const int modId = _modData.modID;
    // As on the loading screen, only a reported success counts: the set may hear false and then true.
    auto complete = std::make_shared<bool>(false);
    // The callback shares ownership of the flag and captures no reference to the component or to
    // this coroutine's locals, so a late call still writes to live memory.
    const eng::Task<> load = GameResourceManager::Instance().InitData(_modData, [modId, complete](bool ok) {
        if (ok) *complete = true;
        else eng::Log::Warning(fmt::format("ModPreview: mod {0} misses its background or a default character", modId));
    });
    auto loaded = [load] { return load.IsCompleted(); };
    co_await eng::WaitUntil{loaded};
    if (load.IsFaulted()) {
        eng::Log::Error(
            fmt::format("ModPreview: loading mod {0} failed: {1}", modId, eng::Guard::Describe(load.Exception())));
        Finish(false);
        co_return;
    }
    // The load ended without an exception but never reported true, so nothing is laid out.
    if (!*complete) {
        eng::Log::Error(fmt::format("ModPreview: the asset set of mod {0} could not be loaded or downloaded", modId));
        Finish(false);
        co_return;
    }
    LayOut();
    TouchSprites(gameObject());
    // Perform(0) runs until Reached(1), then Perform(1) until Reached(2). Each wait is measured
    // from the common start, so a late frame in one round does not push back the end of the next.
    for (int loop = 0; loop < kLoops; ++loop) {
        Perform(loop);
        auto played = [this, loop] { return Reached(loop + 1); };
        co_await eng::WaitUntil{played};
    }
    // Sprites still loading when the last loop ends hold back finished(), so the owner does not
    // take its screenshot before they are in.
    auto drawn = [] { return !TemplateSpriteResolver::Instance().loading(); };
    co_await eng::WaitUntil{drawn};
    Finish(true);
}

void ModPreview::LayOut() {
    auto& set = GameResourceManager::Instance();
    const int modId = _modData.modID;
    eng::GameObject* canvas = gameObject();
    ModPreviewLayout::Background(canvas, Expect(set.CreatePref("bg_0"), modId, "template bg_0"));
    ModPreviewLayout::Title(canvas, fmt::format("{0}  (mod {1})", _modData.modName, modId));
    std::vector<std::shared_ptr<eng::Template>> characters;
    // Type 1 asks for default_0 to default_7, other types for default_0 alone. A missing one stays
    // in the list as null and keeps its slot.
    const int count = _modData.defaultType == 1 ? GameResourceManager::kDefaultCharacters : 1;
    for (int i = 0; i < count; ++i) {
        const std::string name = fmt::format("default_{0}", i);
        characters.push_back(Expect(set.CreatePref(name), modId, "template " + name));
    }
    ModPreviewLayout::Defaults(canvas, characters);

    // Every loop is started in this one frame, so they all begin on the same sample; each then
    // loops on its own, which keeps loops of the right length exactly in step.
    if (eng::AudioSystem* audio = eng::AudioSystem::Current()) _firstSample = audio->mixer().sampleClock();
    _startTime = eng::Time::time();
    int position = 0;
    // Cells are numbered by position, counted up row by row; the table's own index is not used.
    for (const auto& [index, row] : ModTable::Instance().GetModTableDatas(modId)) {
        const std::string& name = row->modName;
        const ModPreviewLayout::Sound sound{name, Expect(set.CreatePref(name + "_0"), modId, "template " + name + "_0"),
                                            Expect(set.GetIcon(name + "_icon1_0"), modId, "icon " + name + "_icon1_0"),
                                            Expect(set.GetIcon(name + "_icon2_0"), modId, "icon " + name + "_icon2_0")};
        eng::GameObject* performer = ModPreviewLayout::SoundCell(canvas, position++, sound);
        const auto clip = Expect(set.CreateAudio(name), modId, "loop " + name);
        // A sound without a loop keeps its cell, but gets no audio source and no entry in
        // _performers, so Perform leaves its figure alone.
        if (!clip) continue;
        auto* source = eng::GameObject::Create("Loop_" + name, canvas)->AddComponent<eng::AudioSource>();
        source->loop = true;
        source->SetClip(clip);
        source->Play();
        if (!performer) continue;
        if (eng::GameObject* pause = performer->Find("pause")) pause->SetActive(false);
        eng::GameObject* image = performer->Find("mask/image");
        // The half second of margin keeps a clip slightly longer than one loop from counting as
        // two: with a loopTime of 8, a clip of 8.2 stays false and one of 16 gives true. A missing
        // image leaves the animator null, which Perform skips.
        _performers.push_back(
            {image ? image->GetComponent<eng::Animator>() : nullptr, clip->length() > _modData.loopTime + 0.5f});
    }
}

// The stage's rule: a clip of two loop lengths shows the second half of its dance every other loop.
void ModPreview::Perform(int loop) {
    // For a clip of two lengths, loop 0 starts at 0.0 and loop 1 at 0.5 of the animation; the
    // others start from 0.0 each time.
    for (const Performer& p : _performers)
        if (p.animator && p.animator->HasState(0, "anim1"))
            p.animator->Play("anim1", 0, p.halves && loop % 2 == 1 ? 0.5f : 0.0f);
}

// Counts mixed samples where it can, so the picture follows the sound: 2 loops of 8 seconds at a
// rate of 48000 are reached 768000 samples after _firstSample. Without an audio system, or with
// _firstSample still -1, frame time decides.
bool ModPreview::Reached(int loops) const {
    const double seconds = static_cast<double>(loops) * _modData.loopTime;
    if (eng::AudioSystem* audio = eng::AudioSystem::Current(); audio && _firstSample >= 0) {
        const eng::AudioMixer& mixer = audio->mixer();
        return mixer.sampleClock() >= _firstSample + std::llround(seconds * mixer.rate());
    }
    return eng::Time::time() >= _startTime + seconds;
}

// Failures set _finished too, so an owner ticking until finished() also stops when the preview was
// given up.
void ModPreview::Finish(bool ok) {
    _finished = true;
    _succeeded = ok;
    eng::Log::Info(fmt::format("ModPreview: mod {0} {1}", _modData.modID, ok ? "previewed" : "not previewed"));
}

// Each refusal returns false and fills error if one was passed. The end is computed as in
// Reached(kLoops), so the file covers the same stretch that Run waited for.
bool ModPreview::WriteRecording(const std::filesystem::path& file, std::string* error) const {
    auto fail = [error](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    eng::AudioSystem* audio = eng::AudioSystem::Current();
    if (!audio || _firstSample < 0) return fail("no audio system was running when the loops started");
    const int rate = audio->mixer().rate();
    const int64_t end = _firstSample + std::llround(static_cast<double>(kLoops) * _modData.loopTime * rate);
    // The recording starts with the mixer's clock, so a sample's clock is its place in it.
    const std::vector<float>& mix = audio->recorded();
    // The mix holds two floats per sample of the clock, hence the factor 2. With _firstSample 1000
    // and end 769000 it needs at least 1538000 floats, and the span starts at float 2000 and
    // covers 1536000. This test keeps the span inside the buffer.
    if (static_cast<int64_t>(mix.size() / 2) < end) return fail("the recording ends before the last loop length does");
    const std::span<const float> loops(mix.data() + 2 * _firstSample, static_cast<size_t>(2 * (end - _firstSample)));
    return eng::WavWriter::Write(file, loops, rate, eng::WavSampleFormat::Pcm16, error);
}
