/*
 * Shifts a text by speed each frame while it is not narrower than its box, and puts it back at its
 * starting position once it fits.
 */
#include "game/ui/ComMarquee.h"

#include "engine/ui/UiLayout.h"

float ComMarquee::TextWidth() const { return eng::UiLayout::CanvasRect(graphic->gameObject()).width; }

float ComMarquee::BoxWidth() const { return eng::UiLayout::CanvasRect(gameObject()).width; }

void ComMarquee::Start() {
    dir = kLeft;
    if (!graphic) return;
    oriPos = graphic->rectTransform().anchoredPosition;
    JudgeNeedMove();
}

void ComMarquee::JudgeNeedMove() {
    _judgedText = TextWidth();
    _judgedBox = BoxWidth();
    needMove = _judgedText >= _judgedBox;
    if (!needMove) graphic->rectTransform().anchoredPosition = oriPos;
    maxDelta = _judgedText - _judgedBox;
}

void ComMarquee::Update() {
    if (!graphic) return;
    if (TextWidth() != _judgedText || BoxWidth() != _judgedBox) JudgeNeedMove();
    if (!needMove) return;
    eng::RectTransform& rt = graphic->rectTransform();
    rt.anchoredPosition = rt.anchoredPosition + dir * speed;
    const float x = rt.anchoredPosition.x;
    const float p = rt.pivot.x;
    // The limits depend on the pivot: text 300, box 200, padding 10 and pivot 0.5 turn at 60 and
    // -60; pivot 0 turns at 10 and -110.
    if (x >= padding + maxDelta * p) {
        dir = kLeft;
        if (Index == 0) needMove = false;
    } else if (x <= -(padding + maxDelta * (1 - p))) {
        Index -= 1;
        dir = kRight;
    }
}
