// The mouse wheel over scroll views: it reaches the one under the pointer, through what is drawn
// on it, and moves its content by the wheel's steps within the content's edges.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

using namespace eng;

namespace {

class ScrollWheelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::SetScreenSize(500, 1000);  // canvas units are two pixels each
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<CanvasScaler>()->referenceResolution = {1000, 2000};
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override { Device::SetScreenSize(1080, 1920); }

    // A view over the canvas's bottom or top half, with content three views long on its axis and
    // one item drawn at the content's start.
    ScrollRect* View(const char* name, bool horizontal, bool top) {
        GameObject* view = GameObject::Create(name, canvas);
        auto& vrt = view->rectTransform();
        vrt.anchorMin = {0, top ? 0.5f : 0};
        vrt.anchorMax = {1, top ? 1 : 0.5f};
        vrt.sizeDelta = {0, 0};
        view->AddComponent<Graphic>();
        GameObject* content = GameObject::Create("Content", view);
        auto& crt = content->rectTransform();
        crt.anchorMin = horizontal ? Vec2{0, 0} : Vec2{0, 1};
        crt.anchorMax = horizontal ? Vec2{0, 1} : Vec2{1, 1};
        crt.pivot = horizontal ? Vec2{0, 0.5f} : Vec2{0.5f, 1};
        crt.sizeDelta = horizontal ? Vec2{3000, 0} : Vec2{0, 3000};
        GameObject* item = GameObject::Create("Item", content);
        auto& irt = item->rectTransform();
        irt.anchorMin = irt.anchorMax = irt.pivot = horizontal ? Vec2{0, 0.5f} : Vec2{0.5f, 1};
        irt.sizeDelta = {400, 400};
        item->AddComponent<Graphic>();
        auto* scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        scroll->horizontal = horizontal;
        scroll->vertical = !horizontal;
        scroll->inertia = false;
        return scroll;
    }
    static Vec2 Position(ScrollRect* view) { return view->content->rectTransform().anchoredPosition; }

    Engine engine;
    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(ScrollWheelTest, TheWheelMovesTheRowOrListUnderThePointerWithinItsEdges) {
    ScrollRect* list = View("List", false, true);
    ScrollRect* row = View("Row", true, false);
    GameObject* barObject = GameObject::Create("Bar", canvas);
    auto* bar = barObject->AddComponent<Scrollbar>();
    row->horizontalScrollbar = bar;
    engine.Tick(1.0f / 60);
    struct Case {
        const char* what;
        Vec2 at;     // screen pixels
        Vec2 steps;  // the wheel's
        Vec2 row, list;
    };
    // 60 canvas units a step; the row's item sits at its left end, the list's at its top.
    for (const Case& c : {
             Case{"toward the user over the row's item: what lies right", {100, 250}, {0, -2}, {-120, 0}, {0, 0}},
             Case{"tilted right over the row: further right", {400, 100}, {1, 0}, {-180, 0}, {0, 0}},
             Case{"away from the user: back left", {400, 100}, {0, 1}, {-120, 0}, {0, 0}},
             Case{"far away: no further than the left end", {400, 100}, {0, 40}, {0, 0}, {0, 0}},
             Case{"far toward the user: no further than the right end", {400, 100}, {0, -80}, {-2000, 0}, {0, 0}},
             Case{"over the list's item: what lies below", {250, 950}, {0, -3}, {-2000, 0}, {0, 180}},
             Case{"away over the list: back up", {250, 600}, {0, 1}, {-2000, 0}, {0, 120}},
             Case{"off both views", {250, 1200}, {0, -5}, {-2000, 0}, {0, 120}},
         }) {
        EventSystem::Scroll(c.at, c.steps);
        EXPECT_EQ(Position(row), c.row) << c.what << ": " << Position(row).x << "," << Position(row).y;
        EXPECT_EQ(Position(list), c.list) << c.what << ": " << Position(list).x << "," << Position(list).y;
    }
    EXPECT_FLOAT_EQ(bar->value(), 1) << "the row's scrollbar follows the wheel";
}
