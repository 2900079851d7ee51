/*
 * Plans the files of one mod: prefab templates, loops and the character atlas. The constructor
 * checks the sound names and resolves their recipes, which the other methods then share. Plan
 * reserves paths in the output and saves the background and waiting templates at once, while the
 * loops and the atlas are left to one job each. Templates refer to sprites by name, so the names
 * used here must match those that PlanCharacters adds to the atlas.
 */
#include "tools/gen/ModContent.h"

#include <cctype>
#include <stdexcept>

#include "tools/gen/AtlasBuilder.h"
#include "tools/gen/BackdropPainter.h"
#include "tools/gen/BandMix.h"
#include "tools/gen/Cast.h"
#include "tools/gen/CharacterPainter.h"
#include "tools/gen/LoopSynth.h"
#include "tools/gen/OggWriter.h"
#include "tools/gen/TemplateWriter.h"
#include "tools/gen/UiPainter.h"

namespace gen {
namespace {

using Kind = CatalogueWriter::Kind;

// Shared by the waiting templates and the atlas, so both cover the same frames.
constexpr int kWaitingFrames = 5;

// The sprite name of a frame, such as kick_p0 for owner kick.
std::string Frame(const std::string& owner, int i) { return owner + "_p" + std::to_string(i); }

}  // namespace

// Names become parts of paths and addresses, so each is checked before its recipe is resolved. The
// results keep the order of the sound table, and later steps rely on that index.
ModContent::ModContent(const ModEntry& mod, ModRecipe recipe) : _mod(mod), _recipe(std::move(recipe)) {
    for (size_t i = 0; i < _mod.sounds.size(); ++i) {
        if (!IsSafeName(_mod.sounds[i].name))
            throw std::runtime_error("mod " + std::to_string(_mod.modID) + ": sound name '" + _mod.sounds[i].name +
                                     "' may hold only letters, digits, _ and -");
        _sounds.push_back(_recipe.For(_mod.sounds[i], i, _mod.modID));
    }
}

// Accepts kick_1 but not a/b, a name with a dot or an empty one. The unsigned char matters:
// isalnum is undefined for negative values.
bool ModContent::IsSafeName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_' && c != '-') return false;
    return true;
}

// Comes without an extension: templates use it as it is, and PlanCharacters appends one for the
// address and one for the file.
std::string ModContent::CharacterAtlas(int modID) { return "Mod" + std::to_string(modID) + "/Atlas/characters"; }

// For mod 3, kind Audio and name kick.ogg this gives Mod3/Audio/kick.ogg.
std::string ModContent::Address(const std::string& kind, const std::string& name) const {
    return "Mod" + std::to_string(_mod.modID) + "/" + kind + "/" + name;
}

std::vector<std::pair<std::string, CharacterLook>> ModContent::Looks() const {
    std::vector<std::pair<std::string, CharacterLook>> looks;
    for (size_t i = 0; i < _sounds.size(); ++i)
        looks.emplace_back(_sounds[i].name, Cast::Performer(_recipe, _sounds[i], i));
    return looks;
}

void ModContent::Plan(GenOutput& output) const {
    const std::string atlas = CharacterAtlas(_mod.modID);
    TemplateWriter::Save(TemplateWriter::BackgroundTemplate("bg_0", atlas + "#bg"),
                         output.Place(_recipe.remote, Address("Prefab", "bg_0.prefab"),
                                      Address("Prefab", "bg_0.prefab.json"), Kind::Template));
    for (int n = 0; n < WaitingCount(); ++n) {
        const std::string name = "default_" + std::to_string(n);
        TemplateWriter::Waiting w{name, atlas, {}, "select"};
        // The frames are named default0_p0 and so on, without the underscore of the prefab's name
        // default_0. PlanCharacters builds the same names.
        for (int f = 0; f < kWaitingFrames; ++f) w.frames.push_back(Frame("default" + std::to_string(n), f));
        TemplateWriter::Save(TemplateWriter::WaitingTemplate(w),
                             output.Place(_recipe.remote, Address("Prefab", name + ".prefab"),
                                          Address("Prefab", name + ".prefab.json"), Kind::Template));
    }
    PlanSounds(output);
    PlanCharacters(output);
}

// One job for all of a mod's loops: they are leveled together, so the band lands on its loudness.
void ModContent::PlanSounds(GenOutput& output) const {
    struct Planned {
        SoundRecipe sound;
        std::filesystem::path clip, prefab;
        std::string name;
    };
    // Paths are reserved here, before the job exists, because Place changes the shared catalogue
    // and file list, which are filled on one thread.
    std::vector<Planned> planned;
    for (const SoundRecipe& sound : _sounds) {
        // The suffix belongs to the prefab alone; the clip and the sprite frames use the plain
        // sound name.
        const std::string name = sound.name + "_0";
        planned.push_back({sound,
                           output.Place(_recipe.remote, Address("Audio", sound.name + ".ogg"),
                                        Address("Audio", sound.name + ".ogg"), Kind::Audio),
                           output.Place(_recipe.remote, Address("Prefab", name + ".prefab"),
                                        Address("Prefab", name + ".prefab.json"), Kind::Template),
                           name});
    }
    const Harmony harmony(_recipe.music.root, _recipe.music.scale, _recipe.music.progression, _recipe.music.beats);
    const size_t loopFrames = LoopSynth::LoopFrames(_mod.loopTime);
    const std::string atlas = CharacterAtlas(_mod.modID);
    // The job runs after this method has returned, so it copies what it needs. Using a member
    // inside would capture this and tie the job to the life of the ModContent.
    output.jobs.Add([=] {
        std::vector<LoopAudio> audio;
        std::vector<const std::vector<float>*> clips;
        for (const Planned& p : planned) audio.push_back(LoopSynth::Render(p.sound, harmony, loopFrames));
        // A separate loop, because the pointers are good only once audio has stopped growing:
        // push_back may move its elements.
        for (const LoopAudio& a : audio) clips.push_back(&a.samples);
        // One trim for the whole band keeps the balance between its sounds.
        const auto trim = static_cast<float>(BandMix::TrimToTarget(clips));
        for (size_t i = 0; i < planned.size(); ++i) {
            const Planned& p = planned[i];
            for (float& v : audio[i].samples) v *= trim;
            std::filesystem::create_directories(p.clip.parent_path());
            OggWriter::Write(p.clip, audio[i].samples);
            TemplateWriter::Performer performer;
            performer.name = p.name;
            performer.atlas = atlas;
            performer.frame0 = Frame(p.sound.name, 0);
            performer.frame1 = Frame(p.sound.name, 1);
            performer.frame2 = Frame(p.sound.name, 2);
            performer.pauseSprite = "pause";
            performer.waitSprite = "wait";
            // The length of the whole clip. For a two-halves sound it is two loops long, and the
            // beats below double to match.
            performer.seconds = static_cast<double>(audio[i].frames) / LoopSynth::kRate;
            performer.beats = harmony.beatsPerLoop() * (p.sound.halves ? 2 : 1);
            performer.activity = audio[i].activity;
            TemplateWriter::Save(TemplateWriter::PerformerTemplate(performer), p.prefab);
        }
    });
}

void ModContent::PlanCharacters(GenOutput& output) const {
    const auto table = output.Place(_recipe.remote, CharacterAtlas(_mod.modID) + ".spriteatlas",
                                    CharacterAtlas(_mod.modID) + ".atlas.json", Kind::Atlas);
    // The atlas is two files but one catalogue entry, so its PNG has to be added to the file list
    // separately.
    output.Track(AtlasBuilder::PngFor(table));
    // Shared so that the builder outlives this method; the job at the end holds a copy of the
    // pointer.
    auto atlas = std::make_shared<AtlasBuilder>();
    const int w = TemplateWriter::kCharacterW, h = TemplateWriter::kCharacterH;
    // A local copy for the backdrop's painter to capture by value, so that it doesn't depend on
    // this object.
    const ModRecipe recipe = _recipe;
    atlas->Add("bg", 540, 960, [recipe](cairo_t* cr, double bw, double bh) {
        BackdropPainter::Paint(cr, bw, bh, recipe.palette, recipe.alternateLook);
    });
    UiSprite pause{"pause", 110, 110, {1, 1, 1}, {0.1, 0.08, 0.16}, true};
    atlas->Add("pause", 110, 110, [pause](cairo_t* cr, double bw, double bh) { UiPainter::Paint(cr, bw, bh, pause); });
    // Waiting for the next loop and muted are different states, and look it.
    UiSprite wait{"wait", 110, 110, {1, 1, 1}, {0.85, 0.45, 0.08}, true};
    atlas->Add("wait", 110, 110, [wait](cairo_t* cr, double bw, double bh) { UiPainter::Paint(cr, bw, bh, wait); });
    const int selectW = TemplateWriter::kSelectW, selectH = TemplateWriter::kSelectH;
    UiSprite select{"select", selectW, selectH, recipe.palette.accent, {}, false};
    atlas->Add("select", selectW, selectH,
               [select](cairo_t* cr, double bw, double bh) { UiPainter::Paint(cr, bw, bh, select); });
    for (const auto& [name, look] : Looks())
        for (int f = 0; f < 3; ++f) {
            // The three poses become the frames _p0 to _p2 that PlanSounds names in the performer
            // template. The painter copies look and pose, which change with each turn of the
            // loops.
            const Pose pose = CharacterPainter::PerformerPose(look.instrument, f);
            atlas->Add(Frame(name, f), w, h, [look, pose](cairo_t* cr, double bw, double bh) {
                CharacterPainter::Paint(cr, bw, bh, look, pose);
            });
        }
    for (int n = 0; n < WaitingCount(); ++n) {
        // Waiting characters are cast by their number alone, with no sound behind them.
        const CharacterLook look = Cast::Waiting(_recipe, n);
        for (int f = 0; f < kWaitingFrames; ++f) {
            const Pose pose = CharacterPainter::IdlePose(f);
            atlas->Add(Frame("default" + std::to_string(n), f), w, h, [look, pose](cairo_t* cr, double bw, double bh) {
                CharacterPainter::Paint(cr, bw, bh, look, pose);
            });
        }
    }
    // Added last, when every sprite is in the builder, as the job shares it rather than taking a
    // copy.
    output.jobs.Add([atlas, table] { atlas->Write(table); });
}

}  // namespace gen
