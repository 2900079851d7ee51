/*
 * Checks layout groups, the size fitter and scrolling on a canvas of 1000 x 1000 units. Each test
 * builds a small tree under the fixture's canvas, has the layout computed by
 * LayoutRebuilder::RebuildAll or an engine tick, then compares positions and sizes with worked
 * numbers. The scrolling test also sends pointer events, so it resets EventSystem at its end.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiLayout.h"

using namespace eng;

namespace {

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::SetScreenSize(1000, 1000);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    GameObject* Sized(const char* name, GameObject* parent, Vec2 size) {
        GameObject* o = GameObject::Create(name, parent);
        o->rectTransform().sizeDelta = size;
        return o;
    }
    Engine engine;
    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(LayoutTest, HorizontalGroupWithFitterSizesToItsChildren) {
    GameObject* row = GameObject::Create("row", canvas);
    auto& rt = row->rectTransform();
    rt.anchorMin = rt.anchorMax = {0, 1};
    rt.pivot = {0, 1};
    auto* group = row->AddComponent<HorizontalLayoutGroup>();
    // The first two numbers are the left and right padding, as the sums below show: the width
    // starts with 10 and ends with 20, and the first child begins 10 in.
    group->padding = {10, 20, 5, 5};
    group->spacing = 8;
    auto* fitter = row->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = FitMode::PreferredSize;
    GameObject* a = Sized("a", row, {100, 50});
    GameObject* b = Sized("b", row, {60, 80});
    GameObject* hidden = Sized("hidden", row, {999, 999});
    // An inactive child must add neither its 999 width nor another spacing; the total stays 198.
    hidden->SetActive(false);
    LayoutRebuilder::RebuildAll();
    EXPECT_FLOAT_EQ(rt.sizeDelta.x, 10 + 100 + 8 + 60 + 20);
    const Rect rowRect = UiLayout::CanvasRect(row);
    EXPECT_EQ(UiLayout::CanvasRect(a), (Rect{rowRect.x + 10, rowRect.y + rowRect.height - 5 - 50, 100, 50}));
    // Left padding 10, the first child's 100 and the spacing 8 make 118.
    EXPECT_EQ(UiLayout::CanvasRect(b).x, rowRect.x + 118);
}

TEST_F(LayoutTest, GridFillsRowsOfFixedColumns) {
    GameObject* grid = GameObject::Create("grid", canvas);
    grid->rectTransform().StretchToParent();
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {200, 100};
    g->spacing = {10, 20};
    g->constraintCount = 2;
    std::vector<GameObject*> cells;
    // The 1 x 1 size is there to be overridden by cellSize.
    for (int i = 0; i < 3; ++i) cells.push_back(Sized("c", grid, {1, 1}));
    LayoutRebuilder::RebuildAll();
    // Rows fill from the top left: the second cell starts at x = 200 + 10 and y = 1000 - 100. The
    // third wraps to the next row, at y = 900 - 20 - 100 = 780.
    EXPECT_EQ(UiLayout::CanvasRect(cells[1]), (Rect{210, 900, 200, 100}));
    EXPECT_EQ(UiLayout::CanvasRect(cells[2]), (Rect{0, 780, 200, 100}));
}

TEST_F(LayoutTest, ScrollViewDragStaysWithinContentAndMovesTheScrollbar) {
    GameObject* view = GameObject::Create("view", canvas);
    view->rectTransform().StretchToParent();
    view->AddComponent<Graphic>();
    GameObject* content = GameObject::Create("content", view);
    auto& crt = content->rectTransform();
    crt.anchorMin = {0, 0};
    crt.anchorMax = {0, 1};
    crt.pivot = {0, 0.5f};
    // Content 3000 wide in a view of 1000 leaves 2000 to scroll, so x may run from 0 to -2000.
    crt.sizeDelta = {3000, 0};
    GameObject* barObject = GameObject::Create("bar", canvas);
    auto* bar = barObject->AddComponent<Scrollbar>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->content = content;
    scroll->horizontalScrollbar = bar;
    scroll->inertia = false;
    // One frame runs before the first press, so the drag starts from a finished layout.
    engine.Tick(1.0f / 60);

    EventSystem::PointerDown(0, {900, 500});
    EventSystem::PointerMove(0, {500, 500});
    EventSystem::PointerMove(0, {400, 500});
    EXPECT_FLOAT_EQ(crt.anchoredPosition.x, -500);
    // The drag from 900 to 400 moves the content by 500, and 500 / 2000 = 0.25.
    EXPECT_FLOAT_EQ(bar->value(), 0.25f);
    EventSystem::PointerMove(0, {-5000, 500});
    EXPECT_FLOAT_EQ(crt.anchoredPosition.x, -2000);
    EventSystem::PointerUp(0, {-5000, 500});
    // The link works the other way too: setting the bar moves the content back to its start.
    bar->SetValue(0);
    EXPECT_FLOAT_EQ(crt.anchoredPosition.x, 0);
    EventSystem::Reset();
}
