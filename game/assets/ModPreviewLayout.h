#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

namespace eng {
class Template;
class Sprite;
}  // namespace eng

// Where the mod preview puts things on its portrait canvas: the background behind everything,
// the title, a row of default characters, then one cell per sound with its performer, its name
// and its two icons. Something missing shows as a red placeholder, so a gap is seen at once.
class ModPreviewLayout {
public:
    // A root canvas scaled from the 1080 x 1920 reference by width.
    static eng::GameObject* MakeCanvas(const std::string& name);
    static void Background(eng::GameObject* canvas, const std::shared_ptr<eng::Template>& bg);
    static void Title(eng::GameObject* canvas, const std::string& text);
    // In slot order; a null entry is a missing character.
    static void Defaults(eng::GameObject* canvas, const std::vector<std::shared_ptr<eng::Template>>& characters);

    struct Sound {
        std::string name;
        std::shared_ptr<eng::Template> performer;
        std::shared_ptr<eng::Sprite> icon1;
        std::shared_ptr<eng::Sprite> icon2;
    };
    // The cell of the sound at position; returns the performer's instance, or nullptr.
    static eng::GameObject* SoundCell(eng::GameObject* canvas, int position, const Sound& sound);
};
