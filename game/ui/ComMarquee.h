#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"

// Slides a text that is wider than its box back and forth inside it. Index counts the turns at
// the left end after which the text stops at the right end; -1 slides for ever.
class ComMarquee : public eng::Component {
public:
    static constexpr eng::Vec2 kLeft{-1, 0};
    static constexpr eng::Vec2 kRight{1, 0};

    eng::Ref<eng::Graphic> graphic;
    float padding = 0;  // canvas units
    float speed = 1;    // canvas units per frame
    int Index = -1;

    bool needMove = false;
    float maxDelta = 0;  // text width minus box width
    eng::Vec2 dir = kLeft;
    eng::Vec2 oriPos;

    void Start() override;
    void Update() override;

private:
    void JudgeNeedMove();
    float TextWidth() const;
    float BoxWidth() const;

    // The widths JudgeNeedMove last saw; a change (a new text) makes it judge again.
    float _judgedText = 0;
    float _judgedBox = 0;
};
