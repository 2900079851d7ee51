#pragma once
#include <memory>
#include <set>
#include <string>

#include "game/core/Singleton.h"

namespace eng {
class Sprite;
}

// Turns the "atlasAddress#spriteName" sprites of templates into sprites through AddressableUtil's
// sprite cache: the first lookup of an atlas starts its load, lookups answer nothing until it has
// loaded and at once after that. Images look again until they find their sprite.
class TemplateSpriteResolver : public Singleton<TemplateSpriteResolver> {
public:
    // Makes this the resolver of every image.
    static void Install();

    std::shared_ptr<eng::Sprite> Resolve(const std::string& atlas, const std::string& name);
    // Some atlas asked for has not answered yet.
    bool loading() const { return !_loading.empty(); }

private:
    friend class Singleton<TemplateSpriteResolver>;
    TemplateSpriteResolver() = default;

    std::set<std::string> _loading;
    // Asked for once only: images would otherwise start a failing load every frame.
    std::set<std::string> _failed;
};
