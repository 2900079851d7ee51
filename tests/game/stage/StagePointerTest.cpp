// Dragging sounds with a mouse and with a finger, through scripted input on the real stage
// template: where the held icon is, which performer shows as the target, and where it lands.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "tests/game/stage/StageFixture.h"

namespace stagepointertest {

class StagePointerTest : public stagetest::StageFixture {
protected:
    // Screen pixels, lower-left origin.
    static eng::Vec2 CentreOf(const eng::GameObject* object) { return eng::UiLayout::ScreenRect(object).center(); }
    eng::Vec2 SlotMiddle(int k) const {
        const eng::Vec2 stageMin = eng::UiLayout::ScreenRect(stage->gameObject()).min();
        return stageMin + eng::Vec2{(Slot(k)->minX() + Slot(k)->maxX()) / 2, (Slot(k)->minY() + Slot(k)->maxY()) / 2};
    }
    std::string At(eng::Vec2 screen) const {
        return fmt::format("{0} {1}", screen.x, static_cast<float>(eng::Device::screenHeight()) - screen.y);
    }
    // A scripted press at `from` that moves to each stop in turn and is let go after the last;
    // atStop(i) runs while the pointer rests at stop i. Script times are the engine's clock.
    void Drag(
        const char* kind, eng::Vec2 from, const std::vector<eng::Vec2>& stops,
        const std::function<void(size_t)>& atStop = [](size_t) {}) {
        const double t0 = eng::Time::unscaledTime() + 0.05;
        std::string script = fmt::format("pointer {0}\nat {1} press {2}\n", kind, t0, At(from));
        for (size_t i = 0; i < stops.size(); ++i)
            script += fmt::format("at {0} move {1} over 0.2\n", t0 + 0.5 * static_cast<double>(i), At(stops[i]));
        script += fmt::format("at {0} release\n", t0 + 0.5 * static_cast<double>(stops.size()));
        eng::InputScriptPlayer player(engine, eng::InputScript::Parse(script));
        for (size_t i = 0; i < stops.size(); ++i) {
            Until([&] { return eng::Time::unscaledTime() > t0 + 0.5 * static_cast<double>(i) + 0.3; }, 120);
            atStop(i);
        }
        Until([&] { return player.finished(); }, 120);
        ASSERT_TRUE(player.finished()) << script;
    }
    bool Highlighted(int k) const {
        eng::GameObject* select = Slot(k)->defaultCharacter()->Find("select");
        return select && select->activeInHierarchy();
    }
    std::optional<int> HighlightedSlot() const {
        for (const auto& [k, slot] : stage->gamePlayerItems())
            if (Highlighted(k)) return k;
        return std::nullopt;
    }
};

// A finger's icon floats 100 canvas units above it and runs 20 % ahead, so the finger never hides
// it; a mouse pointer hides nothing, so the icon sits right under it and lands where it points.
TEST_F(StagePointerTest, AMouseHoldsTheIconUnderThePointerAndAFingerHoldsItAboveAndAhead) {
    const float unitsPerPixel =
        eng::UiLayout::CanvasRect(stage->gameObject()).height / static_cast<float>(eng::Device::screenHeight());
    for (const char* kind : {"touch", "mouse", "touch"}) {
        SCOPED_TRACE(kind);
        const bool mouse = std::string(kind) == "mouse";
        const eng::Vec2 press = CentreOf(Item(0)->gameObject());
        const eng::Vec2 to = SlotMiddle(4);
        Drag(kind, press, {to}, [&](size_t) {
            const eng::Vec2 expected = mouse ? to : press + eng::Vec2{0, 100 / unitsPerPixel} + (to - press) * 1.2f;
            const eng::Vec2 held = CentreOf(Item(0)->gameObject());
            EXPECT_NEAR(held.x, expected.x, 0.5f);
            EXPECT_NEAR(held.y, expected.y, 0.5f);
        });
        // The finger's icon was over the performer above the one the finger was on.
        const int landed = mouse ? 4 : 0;
        for (const auto& [k, slot] : stage->gamePlayerItems()) EXPECT_EQ(slot->GetData().IsSetData, k == landed) << k;
        EXPECT_TRUE(Item(0)->GetData().IsSet);
        stage->OnClearBtnClick();
        Frames(30);
    }
}

// Only a free performer shows as the target, and only while the icon is over it.
TEST_F(StagePointerTest, OnlyAFreePerformerUnderTheHeldIconIsHighlighted) {
    Drop(0, 0);
    Frames(30);
    // Over a free performer, then over the one with a sound, which takes none.
    std::vector<std::optional<int>> highlighted;
    Drag("mouse", CentreOf(Item(1)->gameObject()), {SlotMiddle(4), SlotMiddle(0)},
         [&](size_t) { highlighted.push_back(HighlightedSlot()); });
    EXPECT_EQ(highlighted, (std::vector<std::optional<int>>{4, std::nullopt}));
    EXPECT_FALSE(Item(1)->GetData().IsSet);
    EXPECT_EQ(Slot(0)->GetData().TableData->modName, "a");
}

}  // namespace stagepointertest
