/*
 * Turns the atlas list of a JSON file into UiAtlasRecipe values. Load walks the atlases and passes
 * each sprite to ReadSprite, which starts from the UiSprite defaults and overrides what the entry
 * gives. One bad entry rejects the whole file.
 */
#include "tools/gen/UiRecipe.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace gen {
namespace {

UiSprite ReadSprite(const std::string& name, const nlohmann::json& j) {
    UiSprite s;
    s.glyph = j.at("glyph").get<std::string>();
    // Checked while loading, so the error can name the sprite; Paint knows only the glyph.
    if (!UiPainter::Knows(s.glyph))
        throw std::invalid_argument("sprite '" + name + "': unknown glyph '" + s.glyph + "'");
    if (j.contains("size")) {
        const auto size = j.at("size").get<std::vector<int>>();
        if (size.size() != 2) throw std::invalid_argument("sprite '" + name + "': size is [w, h]");
        s.w = size[0];
        s.h = size[1];
    }
    if (j.contains("color")) s.color = Rgb::Parse(j.at("color").get<std::string>());
    if (j.contains("background")) s.background = Rgb::Parse(j.at("background").get<std::string>());
    s.round = j.value("round", true);
    return s;
}

}  // namespace

std::vector<UiAtlasRecipe> UiRecipe::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    // A file that exists but cannot be opened also counts as having no atlases.
    if (!in) return {};
    std::vector<UiAtlasRecipe> atlases;
    try {
        const nlohmann::json j = nlohmann::json::parse(in);
        for (const auto& a : j.at("atlases")) {
            UiAtlasRecipe r;
            r.address = a.at("address").get<std::string>();
            r.remote = a.value("remote", false);
            r.covers = a.value("covers", "");
            if (!r.covers.empty() && r.covers != "mods" && r.covers != "cards")
                throw std::invalid_argument(r.address + ": covers is \"mods\" or \"cards\"");
            r.promotionIcons = a.value("promotionIcons", false);
            // Kept in a local because items() refers to the object it iterates. Sprites come out
            // sorted by name, not in file order.
            const nlohmann::json sprites = a.value("sprites", nlohmann::json::object());
            for (const auto& [name, s] : sprites.items()) r.sprites.emplace_back(name, ReadSprite(name, s));
            atlases.push_back(std::move(r));
        }
    } catch (const std::exception& e) {
        // Parse, type and value errors all leave as one type, prefixed with the path.
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    return atlases;
}

}  // namespace gen
