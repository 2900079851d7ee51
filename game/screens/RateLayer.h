#pragma once
#include "engine/core/Ref.h"
#include "game/ui/LayerBase.h"

namespace eng {
class Button;
}

// The rating prompt: close, a low rating, or five stars, which lead to the in-app review (or,
// within a month of the last one, to the store page) and end the prompts for good.
class RateLayer : public LayerBase {
public:
    eng::Ref<eng::Button> closeBtn, lowStarBtn, fiveStarBtn;

    void Awake() override;
    void OnDestroy() override;

    void OnVormelClickCloseBtn();
    void OnVormelClickLowStarBtn();
    void OnVormelClickEnsureBtn();

private:
    void Bind(bool bind);
};
