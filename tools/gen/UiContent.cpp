/*
 * Plans output in two stages: drawing callbacks are collected in an atlas builder, then the atlas
 * gets a catalogued place in GenOutput and a job that writes it there. The job shares ownership of
 * the builder, and the callbacks keep their own copies of what they draw, so nothing queued
 * depends on the locals of the planning call. A cover or icon whose name the atlas already holds
 * is skipped. Templates take a shorter path: they are checked and copied at once, without a job.
 */
#include "tools/gen/UiContent.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "tools/gen/AtlasBuilder.h"
#include "tools/gen/Cast.h"
#include "tools/gen/CoverPainter.h"
#include "tools/gen/IconPainter.h"
#include "tools/gen/Rng.h"

namespace gen {
namespace {

using Kind = CatalogueWriter::Kind;

// A band for a picture that belongs to no mod (cross-promotion), made up from its name.
UiContent::Band MadeUpBand(const std::string& name) {
    // The ID comes from the name and falls in 1 to 9000: a seed of 18005 leaves 5 and gives 6.
    ModEntry stranger;
    stranger.modID = static_cast<int>(Rng::SeedOf(name) % 9000) + 1;
    UiContent::Band band{ModRecipe::Default(stranger), {}};
    const Instrument instruments[] = {Instrument::Lead, Instrument::Drums, Instrument::Voice};
    for (size_t i = 0; i < 3; ++i) {
        SoundRecipe s;
        // The index makes the three seed strings differ: "tune" gives "tune0", "tune1" and
        // "tune2".
        s.name = name + std::to_string(i);
        s.instrument = instruments[i];
        s.seed = Rng::SeedOf(s.name);
        band.members.push_back(Cast::Performer(band.recipe, s, i));
    }
    return band;
}

// The band is taken by value and moved into the callback, which therefore owns it. An empty name
// adds nothing.
void AddCover(AtlasBuilder& atlas, const std::string& name, UiContent::Band band) {
    if (name.empty() || atlas.Has(name)) return;
    atlas.Add(name, UiContent::kCoverSize, UiContent::kCoverSize,
              [band = std::move(band)](cairo_t* cr, double w, double h) {
                  CoverPainter::Paint(cr, w, h, band.recipe, band.members);
              });
}

}  // namespace

void UiContent::PlanAtlases(GenOutput& output, const std::vector<UiAtlasRecipe>& atlases, const DemoTables& tables,
                            const std::map<std::string, Band>& coversByName) {
    for (const UiAtlasRecipe& r : atlases) {
        auto atlas = std::make_shared<AtlasBuilder>();
        // The recipe's own sprites go in first, so a cover of the same name gives way to them.
        for (const auto& [name, sprite] : r.sprites)
            atlas->Add(name, sprite.w, sprite.h,
                       [sprite](cairo_t* cr, double w, double h) { UiPainter::Paint(cr, w, h, sprite); });
        if (r.covers == "mods")
            for (const auto& [name, band] : coversByName) AddCover(*atlas, name, band);
        if (r.covers == "cards")
            for (const std::string& name : tables.cardCovers()) AddCover(*atlas, name, MadeUpBand(name));
        if (r.promotionIcons)
            for (const std::string& name : tables.promotionIcons()) AddCover(*atlas, name, MadeUpBand(name));
        // Leaving before the output is asked for a place keeps an atlas without sprites out of the
        // plan altogether.
        if (atlas->empty()) continue;
        const std::string file = r.address + ".atlas.json";
        const auto table = r.remote ? output.Remote(r.address + ".spriteatlas", file, Kind::Atlas)
                                    : output.Packaged(r.address + ".spriteatlas", file, Kind::Atlas);
        // The output is only given the table's path, so the picture that goes with it has to be
        // tracked separately.
        output.Track(AtlasBuilder::PngFor(table));
        output.jobs.Add([atlas, table] { atlas->Write(table); });
    }
}

void UiContent::PlanIconAtlas(GenOutput& output, int n, const std::vector<std::pair<std::string, CharacterLook>>& looks,
                              bool remote) {
    const std::string address = "Mod" + std::to_string(n) + "/Atlas/mod" + std::to_string(n);
    auto atlas = std::make_shared<AtlasBuilder>();
    for (const auto& [name, look] : looks) {
        // Two icons per look: used = 0 draws "{name}_icon1_0" and used = 1 draws "{name}_icon2_0".
        for (int used = 0; used < 2; ++used) {
            const std::string sprite = name + (used ? "_icon2_0" : "_icon1_0");
            if (atlas->Has(sprite)) continue;  // a sound of the same name in both variants shows one icon
            atlas->Add(sprite, kIconSize, kIconSize,
                       [look, used](cairo_t* cr, double w, double h) { IconPainter::Paint(cr, w, h, look, used); });
        }
    }
    const auto table = output.Place(remote, address + ".spriteatlas", address + ".atlas.json", Kind::Atlas);
    output.Track(AtlasBuilder::PngFor(table));
    output.jobs.Add([atlas, table] { atlas->Write(table); });
}

void UiContent::PlanTemplates(GenOutput& output, const std::filesystem::path& folder) {
    std::error_code ec;
    // A missing folder means no templates, not an error; the error code overload keeps the test
    // from throwing.
    if (!std::filesystem::is_directory(folder, ec)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file() && e.path().string().ends_with(".prefab.json")) files.push_back(e.path());
    // Directory iteration has no fixed order, so sorting keeps the order of the planned entries
    // the same between runs.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f);
        // Parsing without exceptions gives a discarded value on failure, which lets the error name
        // the file. An empty or unreadable file ends here too.
        if (nlohmann::json::parse(in, nullptr, false).is_discarded())
            throw std::runtime_error(f.string() + ": not JSON");
        const std::string rel = std::filesystem::relative(f, folder).generic_string();
        // Dropping the five characters of ".json" gives the catalogue address: "A/B.prefab.json"
        // is listed as "A/B.prefab", while the file keeps its full name.
        const auto target = output.Packaged(rel.substr(0, rel.size() - 5), rel, Kind::Template);
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::copy_file(f, target, std::filesystem::copy_options::overwrite_existing);
    }
}

}  // namespace gen
