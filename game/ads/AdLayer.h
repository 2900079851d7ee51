#pragma once
#include <functional>

#include "engine/core/Ref.h"
#include "game/tables/AdTable.h"
#include "game/ui/LayerBase.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

// The cross-promotion offer shown at boot: the offer's title and text, a button that opens its
// link and one that dismisses it. Either press ends the screen and counts a boot step.
class AdLayer : public LayerBase {
public:
    eng::Ref<eng::Text> txt_title, txt_content;
    eng::Ref<eng::Button> btn_downLoad, btn_later;

    // Installed by the boot screen, which sits above the ads: counts the offer's boot step.
    static std::function<void()> bootStepDone;

    void Start() override;

    void OnDownLoadBtnClick();
    void OnLaterBtnClick();

private:
    void Fill();

    AdTable::Row _data;
};
