#pragma once
#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "game/tables/AdTableData.h"
#include "game/ui/LayerBase.h"

namespace eng {
class Text;
class Button;
namespace ui {
class Image;
}
}  // namespace eng

// The cross-promotion offer shown during boot: either button lets boot go on.
class AdLayer : public LayerBase {
public:
    static constexpr const char* kLocalAtlas = "LocalUI/Atlas/adLayer";
    static constexpr const char* kRemoteAtlas = "Assets/RemoteResources/Remote/Atlas/RemoteUI";

    eng::Ref<eng::Text> txt_title;
    eng::Ref<eng::Text> txt_content;
    eng::Ref<eng::ui::Image> img_appIcon;
    eng::Ref<eng::ui::Image> img_adIcon;
    eng::Ref<eng::Button> btn_downLoad;
    eng::Ref<eng::Button> btn_later;

    // Counts one completed boot step on the loading screen; installed by it.
    static std::function<void()> bootStepDone;

    void Start() override;
    void OnDestroy() override;

    void OnDownLoadBtnClick();
    void OnLaterBtnClick();

    const AdTableData& data() const { return _data; }

    static void RegisterType();

private:
    void Fill();
    void LoadIcon(const std::string& spriteName, eng::Ref<eng::ui::Image> image);

    AdTableData _data;
    std::string _titleKey = "AdTitle";
    std::string _contentKey = "AdContent";
};
