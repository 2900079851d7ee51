#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/gfx/Sprite.h"

// One sprite request waiting for its atlas to finish loading.
struct AddressableAtlasTask {
    std::string SpriteName;
    std::function<void(std::shared_ptr<eng::Sprite>, bool)> CallBack;
};
