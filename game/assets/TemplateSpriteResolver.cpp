/*
 * Answers an image's request for an atlas sprite from whatever has loaded so far, and keeps one
 * set of atlases still loading and one of atlases that failed, so neither is requested again
 * meanwhile.
 */
#include "game/assets/TemplateSpriteResolver.h"

#include "engine/ui/Image.h"
#include "game/assets/AddressableUtil.h"

void TemplateSpriteResolver::Install() {
    eng::ui::Image::SetSpriteResolver(
        [](const std::string& atlas, const std::string& name) { return Instance().Resolve(atlas, name); });
}

std::shared_ptr<eng::Sprite> TemplateSpriteResolver::Resolve(const std::string& atlas, const std::string& name) {
    if (_failed.count(atlas) || _loading.count(atlas)) return nullptr;
    struct Answer {
        std::shared_ptr<eng::Sprite> sprite;
        bool given = false;
    };
    // Shared with the callback, which may run inside LoadSprite or long after this call has
    // returned.
    auto answer = std::make_shared<Answer>();
    AddressableUtil::Instance().LoadSprite(atlas, name,
                                           [this, atlas, answer](std::shared_ptr<eng::Sprite> sprite, bool ok) {
                                               answer->sprite = std::move(sprite);
                                               answer->given = true;
                                               _loading.erase(atlas);
                                               if (!ok) _failed.insert(atlas);
                                           });
    // Only when the callback has not run yet; otherwise its erase is already past and the atlas
    // would count as loading for good.
    if (!answer->given) _loading.insert(atlas);
    return answer->sprite;
}
