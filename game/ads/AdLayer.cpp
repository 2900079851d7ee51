/*
 * Fills the offer from the ad table and the language table, then waits for one of its two buttons.
 * Both buttons end in OnLaterBtnClick, which destroys the layer and reports the boot step, so boot
 * goes on whether or not the link was opened. Icons arrive through callbacks, and OnDestroy
 * releases both atlases.
 */
#include "game/ads/AdLayer.h"

#include "engine/core/GameObject.h"
#include "engine/device/Device.h"
#include "engine/template/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/assets/AddressableUtil.h"
#include "game/tables/AdTable.h"
#include "game/tables/LanguagesTable.h"

std::function<void()> AdLayer::bootStepDone;

namespace {

// Turns the two characters backslash and n, as typed in a table cell, into one real line break.
// The search resumes one past the replacement, which is itself one character long.
std::string WithLineBreaks(std::string text) {
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
        text.replace(at, 2, "\n");
    return text;
}

// The language's own text for key, or fallback when the table has none.
std::string Localized(const std::string& key, const std::string& fallback) {
    // A result equal to the key counts as missing, so a text identical to its key also gives the
    // fallback.
    const std::string text = LanguagesTable::Instance().Name(key);
    return text != key ? text : fallback;
}

}  // namespace

void AdLayer::RegisterType() {
    eng::ComponentRegistry::Instance()
        .Register<AdLayer>("AdLayer")
        .Inherits<LayerBase>()
        .Field("txt_title", &AdLayer::txt_title)
        .Field("txt_content", &AdLayer::txt_content)
        .Field("img_appIcon", &AdLayer::img_appIcon)
        .Field("img_adIcon", &AdLayer::img_adIcon)
        .Field("btn_downLoad", &AdLayer::btn_downLoad)
        .Field("btn_later", &AdLayer::btn_later);
}

void AdLayer::Start() {
    if (btn_later) btn_later->onClick.AddListener([this] { OnLaterBtnClick(); });
    if (btn_downLoad) btn_downLoad->onClick.AddListener([this] { OnDownLoadBtnClick(); });
    Fill();
}

void AdLayer::Fill() {
    // Without a row _data keeps its default values.
    if (auto row = AdTable::Instance().GetAdData()) _data = *row;
    if (txt_title) txt_title->text = Localized(_titleKey, _data.Title);
    // Only the fallback from the ad table is converted; the language table's text is used as it
    // comes.
    if (txt_content) txt_content->text = Localized(_contentKey, WithLineBreaks(_data.Content));
    LoadIcon(_data.AdIcon, img_adIcon);
    LoadIcon(_data.AppIcon, img_appIcon);
}

// The packaged atlas first, then the remote one; with neither the template's picture stays.
void AdLayer::LoadIcon(const std::string& spriteName, eng::Ref<eng::ui::Image> image) {
    if (spriteName.empty() || !image) return;
    AddressableUtil::Instance().LoadSprite(
        kLocalAtlas, spriteName, [spriteName, image](std::shared_ptr<eng::Sprite> sprite, bool ok) {
            if (ok && sprite) {
                // The callbacks hold the image and not the layer, and test it again because the
                // result may come after the image is gone.
                if (image) image->SetSprite(sprite);
                return;
            }
            AddressableUtil::Instance().LoadSprite(kRemoteAtlas, spriteName,
                                                   [image](std::shared_ptr<eng::Sprite> remote, bool found) {
                                                       if (found && remote && image) image->SetSprite(remote);
                                                   });
        });
}

void AdLayer::OnDownLoadBtnClick() {
    if (!_data.AdUrl.empty()) eng::Device::OpenURL(_data.AdUrl);
    OnLaterBtnClick();
}

void AdLayer::OnLaterBtnClick() {
    eng::Destroy(gameObject());
    // bootStepDone is static, so this call does not rely on the object just passed to Destroy.
    if (bootStepDone) bootStepDone();
}

void AdLayer::OnDestroy() {
    AddressableUtil::Instance().ReleaseAtlas(kLocalAtlas);
    AddressableUtil::Instance().ReleaseAtlas(kRemoteAtlas);
}
