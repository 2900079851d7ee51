/*
 * Builds all generated content in one pass. Run first compares a hash of the inputs and the tool's
 * identity with the stamp of the last run and stops if nothing changed. Otherwise it loads the
 * tables and recipes, lets the mod, atlas, template and icon planners add to a shared GenOutput,
 * runs the jobs collected there, and then writes the catalogue, clears out stale files and records
 * a new stamp.
 */
#include "tools/gen/ContentGenerator.h"

#include <algorithm>
#include <map>

#include "engine/log/Log.h"
#include "tools/gen/AppIcons.h"
#include "tools/gen/DemoTables.h"
#include "tools/gen/GenOutput.h"
#include "tools/gen/GenStamp.h"
#include "tools/gen/ModContent.h"
#include "tools/gen/UiContent.h"
#include "tools/gen/UiRecipe.h"

namespace gen {
namespace {

constexpr const char* kStampFile = ".gen-stamp.json";

// The result keeps the order of tables.mods(), which Run relies on when it pairs the two by index.
// A recipe for an unlisted sound only logs a warning.
std::vector<ModContent> PlanMods(const DemoTables& tables, const std::filesystem::path& recipes) {
    std::vector<ModContent> mods;
    for (const ModEntry& m : tables.mods()) {
        ModRecipe recipe = ModRecipe::Load(recipes / ("mod" + std::to_string(m.modID) + ".json"), m);
        for (const auto& [name, s] : recipe.sounds) {
            const bool known =
                std::any_of(m.sounds.begin(), m.sounds.end(), [&](const SoundEntry& e) { return e.name == name; });
            if (!known)
                eng::Log::Warning("gen: mod " + std::to_string(m.modID) + " has a recipe for '" + name +
                                  "', which its sound table lacks");
        }
        mods.emplace_back(m, std::move(recipe));
    }
    return mods;
}

// Deletes what the last stamp lists and this run did not produce. The error_code overload keeps an
// undeletable file from ending the run with an exception.
void RemoveStale(const std::filesystem::path& out, const std::optional<GenStamp>& previous,
                 const std::vector<std::string>& now) {
    if (!previous) return;
    for (const std::string& f : previous->files) {
        if (std::find(now.begin(), now.end(), f) != now.end()) continue;
        std::error_code ec;
        std::filesystem::remove(out / f, ec);
    }
}

}  // namespace

GenReport ContentGenerator::Run(const GenOptions& o) {
    // The catalogue's version follows the content alone, so two machines agree on it; the stamp
    // also follows the tool, so a changed generator redoes its output.
    const std::string version = GenStamp::HashInputs(o.src, kVersion).substr(0, 12);
    const std::string hash = GenStamp::HashInputs(o.src, std::string(kVersion) + "/" + o.toolIdentity);
    const auto previous = GenStamp::Read(o.out / kStampFile);
    if (!o.force && previous && previous->hash == hash && previous->Complete(o.out))
        return GenReport{true, previous->files.size(), 0, version};

    const DemoTables tables = DemoTables::Load(o.src / "tables");
    const std::vector<ModContent> mods = PlanMods(tables, o.src / "mods");
    GenOutput output(o.out);
    std::map<int, std::vector<std::pair<std::string, CharacterLook>>> iconLooks;
    std::map<int, bool> remoteIcons;
    std::map<std::string, UiContent::Band> covers;
    for (size_t i = 0; i < mods.size(); ++i) {
        const ModEntry& entry = tables.mods()[i];
        mods[i].Plan(output);
        auto looks = mods[i].Looks();
        // Mods with the same atlas number pool their looks into one atlas; its remote flag is that
        // of the last such mod.
        auto& shared = iconLooks[entry.AtlasNumber()];
        shared.insert(shared.end(), looks.begin(), looks.end());
        remoteIcons[entry.AtlasNumber()] = mods[i].recipe().remote;
        UiContent::Band band{mods[i].recipe(), {}};
        for (size_t k = 0; k < looks.size() && k < 3; ++k) band.members.push_back(looks[k].second);
        // emplace keeps the first band for a cover name that several mods share.
        if (!entry.modCover.empty()) covers.emplace(entry.modCover, std::move(band));
    }
    for (const auto& [number, looks] : iconLooks) UiContent::PlanIconAtlas(output, number, looks, remoteIcons[number]);
    UiContent::PlanAtlases(output, UiRecipe::Load(o.src / "ui" / "atlases.json"), tables, covers);
    UiContent::PlanTemplates(output, o.src / "templates");
    AppIcons::Plan(output, mods);
    output.jobs.Run();

    // The extra 1 is the catalogue itself, which is tracked only after this count.
    GenReport report{false, output.files.size() + 1, output.catalogue.size(), version};
    const auto catalogue = output.packaged / "catalog.json";
    output.catalogue.Write(catalogue, report.catalogueVersion);
    output.Track(catalogue);
    RemoveStale(o.out, previous, output.files);
    // Written last, so a run that throws earlier does not record the new hash.
    GenStamp{hash, output.files}.Write(o.out / kStampFile);
    return report;
}

}  // namespace gen
