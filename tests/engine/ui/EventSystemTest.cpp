/*
 * Drives EventSystem with made-up pointer presses and checks which objects are hit and which
 * callbacks they get. The fixture builds a canvas of 1000 x 1000 pixels, and Box places
 * raycastable rectangles on it by their lower-left corner, so positions in the tests read directly
 * as screen pixels. Some tests ask RaycastAll for the hits; others send PointerDown, PointerMove
 * and PointerUp and look at g_events, a click counter or toggle states. EventSystem is static, so
 * the fixture resets it before and after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using namespace eng;

namespace {

// Shared by every Recorder, so it holds one combined sequence in call order. SetUp empties it; a
// test that runs a second gesture has to clear it itself.
std::vector<std::string> g_events;

// Logs each pointer callback as a word. Drag entries also carry the x position cut to an int, so a
// test can tell which move caused them.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
    void OnPointerDown(PointerEventData&) override { g_events.push_back("down"); }
    void OnPointerUp(PointerEventData&) override { g_events.push_back("up"); }
    void OnPointerClick(PointerEventData&) override { g_events.push_back("click"); }
    void OnBeginDrag(PointerEventData&) override { g_events.push_back("begin"); }
    void OnDrag(PointerEventData& e) override { g_events.push_back("drag " + std::to_string(int(e.position.x))); }
    void OnEndDrag(PointerEventData&) override { g_events.push_back("end"); }
};

// A canvas of 1000 x 1000 screen pixels, scale 1.
class EventSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        Device::SetScreenSize(1000, 1000);
        EventSystem::Reset();
        g_events.clear();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    void TearDown() override { EventSystem::Reset(); }

    // Anchors and pivot all sit at the lower-left corner, so r.x and r.y are offsets from the
    // parent's lower-left corner. With both anchors equal, sizeDelta is the full size and not a
    // difference from the parent's.
    GameObject* Box(const char* name, GameObject* parent, Rect r) {
        GameObject* o = GameObject::Create(name, parent);
        auto& rt = o->rectTransform();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        o->AddComponent<Graphic>();
        return o;
    }

    // Declared before the canvas pointer and built before SetUp runs, so the engine exists when
    // the first GameObject is created, and it is destroyed only after TearDown.
    Engine engine;
    GameObject* canvas = nullptr;
};

}  // namespace

TEST_F(EventSystemTest, RaycastIsFrontToBackAndHonoursMasksAndGroups) {
    GameObject* back = Box("back", canvas, {0, 0, 1000, 1000});
    GameObject* viewport = Box("viewport", canvas, {100, 100, 200, 200});
    viewport->AddComponent<RectMask2D>();
    // The viewport still clips its children but does not appear in the hits itself, which is why
    // the lists below hold only item and back.
    viewport->GetComponent<Graphic>()->raycastTarget = false;
    // In screen pixels item spans x 250 to 450, while the mask ends at 300. So x = 260 hits it,
    // and x = 350 lies inside its rectangle but is clipped away.
    GameObject* item = Box("item", viewport, {150, 0, 200, 200});  // sticks out of the mask to the right
    GameObject* overlay = Box("overlay", canvas, {0, 0, 1000, 1000});
    auto* group = overlay->AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;

    // Later siblings are in front, so overlay would come first here if its group did not let rays
    // through.
    EXPECT_EQ(EventSystem::RaycastAll({260, 150}), (std::vector<GameObject*>{item, back}));
    EXPECT_EQ(EventSystem::RaycastAll({350, 150}), (std::vector<GameObject*>{back}));  // clipped part of item
    group->blocksRaycasts = true;
    EXPECT_EQ(EventSystem::RaycastAll({260, 150}).front(), overlay);
    overlay->SetActive(false);
    // With overlay inactive and item no longer a target, only back is left at a point that both of
    // them still cover.
    item->GetComponent<Graphic>()->raycastTarget = false;
    EXPECT_EQ(EventSystem::RaycastAll({260, 150}), (std::vector<GameObject*>{back}));
}

TEST_F(EventSystemTest, DragSequenceAndClickOnlyWithoutDrag) {
    GameObject* target = Box("target", canvas, {0, 0, 500, 500});
    target->AddComponent<Recorder>();
    EventSystem::PointerDown(0, {100, 100});
    EventSystem::PointerMove(0, {105, 100});  // under the threshold
    EventSystem::PointerUp(0, {105, 100});
    // A move of 5 pixels is no drag, so the release counts as a click.
    EXPECT_EQ(g_events, (std::vector<std::string>{"down", "up", "click"}));

    g_events.clear();
    EventSystem::PointerDown(0, {100, 100});
    EventSystem::PointerMove(0, {130, 100});
    EventSystem::PointerMove(0, {700, 100});  // leaves the target: drag still goes to it
    EventSystem::PointerUp(0, {700, 100});
    // The 30 pixel move starts the drag and also delivers its first drag event, in that order. On
    // release, up comes before end, and there is no click.
    EXPECT_EQ(g_events, (std::vector<std::string>{"down", "begin", "drag 130", "drag 700", "up", "end"}));
}

TEST_F(EventSystemTest, TouchCountAndMultiTouchSwitch) {
    EventSystem::PointerDown(0, {10, 10});
    EventSystem::PointerDown(1, {20, 20});
    EXPECT_EQ(EventSystem::touchCount(), 2);
    EXPECT_EQ(EventSystem::touchPosition(1), (Vec2{20, 20}));
    // Drops the two presses still held, so the next count starts from zero.
    EventSystem::Reset();
    EventSystem::SetMultiTouchEnabled(false);
    EventSystem::PointerDown(0, {10, 10});
    EventSystem::PointerDown(1, {20, 20});
    EXPECT_EQ(EventSystem::touchCount(), 1);
    // The switch is static, so it is turned back on here for the tests that follow.
    EventSystem::SetMultiTouchEnabled(true);
}

TEST_F(EventSystemTest, ButtonClicksOnlyWhenInteractable) {
    GameObject* b = Box("button", canvas, {0, 0, 100, 100});
    auto* button = b->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto click = [] {
        EventSystem::PointerDown(0, {50, 50});
        EventSystem::PointerUp(0, {50, 50});
    };
    click();
    // The first click has been counted by now. The group added here must stop the second one, so
    // the count stays at 1.
    b->AddComponent<CanvasGroup>()->interactable = false;
    click();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ToggleGroupKeepsExactlyOneOn) {
    GameObject* groupObject = GameObject::Create("tags", canvas);
    // Stretched over the canvas, the group shares its lower-left corner, so toggle i covers x from
    // i * 100 to i * 100 + 100 and a press at (150, 50) lands on toggle 1.
    groupObject->rectTransform().StretchToParent();
    auto* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        GameObject* o = Box(("t" + std::to_string(i)).c_str(), groupObject, {i * 100.f, 0, 100, 100});
        auto* t = o->AddComponent<Toggle>();
        t->group = group;
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    std::vector<std::string> changes;
    // Added after toggle 0 was switched on, so only later changes are recorded: "1 on" from the
    // first press, nothing from the second, and "1 off" when toggle 2 takes over.
    toggles[1]->onValueChanged.AddListener([&](bool on) { changes.push_back(on ? "1 on" : "1 off"); });
    EventSystem::PointerDown(0, {150, 50});
    EventSystem::PointerUp(0, {150, 50});
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    EventSystem::PointerDown(0, {150, 50});  // pressing the one that is on leaves it on
    EventSystem::PointerUp(0, {150, 50});
    EXPECT_TRUE(toggles[1]->isOn());
    toggles[2]->SetIsOn(true);
    EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[2]}));
    EXPECT_EQ(changes, (std::vector<std::string>{"1 on", "1 off"}));
}

TEST_F(EventSystemTest, HitsFollowScaleAndRotationAsDrawn) {
    // Centred on (150, 150); its parent is scaled about the parent's own centre (500, 500).
    GameObject* icon = Box("Icon", canvas, {100, 100, 100, 100});
    // Box set the position for a corner pivot. Moving the pivot to the centre needs the centre as
    // position, or the square would shift; (150, 150) keeps it at 100 to 200.
    icon->rectTransform().pivot = {0.5f, 0.5f};
    icon->rectTransform().anchoredPosition = {150, 150};
    GameObject* panel = Box("Panel", canvas, {400, 400, 200, 200});
    panel->rectTransform().pivot = {0.5f, 0.5f};
    panel->rectTransform().anchoredPosition = {500, 500};
    GameObject* bar = Box("Bar", panel, {50, 75, 100, 50});  // (450..550, 475..525) unscaled
    struct Case {
        const char* name;
        GameObject* object;
        Vec2 scale;
        float rotation;
        Vec2 point;
        bool hit;
    };
    // Worked edges: scale 1.65 puts the icon's right edge at 150 + 82.5 = 232.5, between 225 and
    // 240. Turned by 45 degrees, its tip reaches 150 + 70.7 = 220.7, so 215 hits. The panel at
    // scale 2 widens the bar to x 400 to 600, between 595 and 605. Turned by 90 degrees, the bar
    // covers x 475 to 525 and y 450 to 550.
    const Case cases[] = {
        {"pressed icon, inside its grown edge", icon, {1.65f, 1.65f}, 0, {225, 150}, true},
        {"pressed icon, past its grown edge", icon, {1.65f, 1.65f}, 0, {240, 150}, false},
        {"shrunk icon, inside its plain rectangle", icon, {0.5f, 0.5f}, 0, {190, 150}, false},
        {"turned icon, a corner it no longer covers", icon, {1, 1}, 45, {195, 195}, false},
        {"turned icon, its tip beyond the plain rectangle", icon, {1, 1}, 45, {215, 150}, true},
        {"child of a scaled parent", panel, {2, 2}, 0, {595, 500}, true},
        {"child of a scaled parent, past it", panel, {2, 2}, 0, {605, 500}, false},
        {"child of a turned parent", panel, {1, 1}, 90, {500, 545}, true},
        {"child of a turned parent, where it was", panel, {1, 1}, 90, {540, 500}, false},
        {"scale 0 hides", icon, {0, 0}, 0, {150, 150}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.object->rectTransform().localScale = c.scale;
        c.object->rectTransform().localRotation = c.rotation;
        const auto hits = EventSystem::RaycastAll(c.point);
        // Panel cases look for the child bar and not the panel, to show that a parent's transform
        // carries down to its children.
        GameObject* target = c.object == panel ? bar : icon;
        EXPECT_EQ(std::find(hits.begin(), hits.end(), target) != hits.end(), c.hit);
        // The cases share the same objects, so each one puts scale and rotation back before the
        // next.
        c.object->rectTransform().localScale = {1, 1};
        c.object->rectTransform().localRotation = 0;
    }
}

// Without a drawn frame (headless), a press still finds the children where their layout group
// puts them now, not where the last drawn frame had them.
TEST_F(EventSystemTest, HitsFollowTheLayoutAsTheNextFrameDrawsIt) {
    GameObject* row = Box("row", canvas, {0, 0, 300, 100});
    row->AddComponent<HorizontalLayoutGroup>();
    GameObject* first = Box("first", row, {0, 0, 100, 100});
    // Both children are given the same place; only the layout group moves this one to x 100 to
    // 200.
    GameObject* second = Box("second", row, {0, 0, 100, 100});
    EXPECT_EQ(EventSystem::RaycastAll({150, 50}).front(), second);
    first->SetActive(false);  // second moves into its place
    EXPECT_EQ(EventSystem::RaycastAll({50, 50}).front(), second);
    // Nothing but the row's own graphic is left at x = 150 once second has moved to x 0 to 100.
    EXPECT_EQ(EventSystem::RaycastAll({150, 50}).front(), row);
}
