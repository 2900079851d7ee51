/*
 * Builds small object trees, renders them through UiRenderer and compares the quads and texts that
 * a recording backend collected. A test arranges canvases and boxes, calls Render directly or
 * through DrawnIds, and reads the commands back as plain values, so order, clipping, colour and
 * placement can be checked without a window. Positions are in screen pixels with y growing upward.
 * The engine, backend and renderer belong to the fixture and start fresh with each test, while the
 * screen size is static and is set again before each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"
#include "tests/engine/render/RecordingBackend.h"

using namespace eng;

namespace {

// Canvases of 1000 x 1000 screen pixels at scale 1; each image's red channel is its id / 100.
class UiRendererTest : public ::testing::Test {
protected:
    void SetUp() override { Device::SetScreenSize(1000, 1000); }

    GameObject* MakeCanvas(const char* name, int sortingOrder) {
        GameObject* o = GameObject::Create(name);
        o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return o;
    }
    // Anchors and pivot all sit at a lower-left corner, so r is simply the box's rectangle
    // measured from its parent's lower-left corner. With id 0 the box gets no graphic: it only
    // holds a place or carries other components, and adds no quad to the results.
    GameObject* Box(GameObject* parent, Rect r, int id = 0) {
        GameObject* o = GameObject::Create("box", parent);
        auto& rt = o->rectTransform();
        rt.anchorMin = rt.anchorMax = {0, 0};
        rt.pivot = {0, 0};
        rt.anchoredPosition = {r.x, r.y};
        rt.sizeDelta = {r.width, r.height};
        if (id) o->AddComponent<ui::Image>()->color = {id / 100.0f, 0, 0, 1};
        return o;
    }
    // Renders one frame and turns the quads back into ids in drawing order. Text commands are not
    // included.
    std::vector<int> DrawnIds() {
        renderer.Render({});
        std::vector<int> ids;
        // The id went through a float division, so id / 100 * 100 can land just below the whole
        // number; a plain cast would then give the id before it.
        for (const QuadCommand& q : backend.quads()) ids.push_back(static_cast<int>(std::lround(q.color.r * 100)));
        return ids;
    }

    Engine engine;
    RecordingBackend backend;
    // Declared after the backend because members are constructed in order of declaration, and the
    // renderer needs a live backend from the start.
    UiRenderer renderer{backend};
};

}  // namespace

TEST_F(UiRendererTest, DrawsCanvasesBySortingOrderEachParentBeforeChildren) {
    // The canvas that must be drawn last is created first, so creation order alone would put 7 in
    // front and fail the test.
    GameObject* high = MakeCanvas("Canvas_High", 1);
    GameObject* main = MakeCanvas("Canvas", 0);
    Box(high, {0, 0, 10, 10}, 7);
    GameObject* a = Box(main, {0, 0, 10, 10}, 1);
    Box(a, {0, 0, 10, 10}, 2);
    // The inner call makes box 3 under a and the outer one puts 4 under 3. The walk goes depth
    // first: 1, its children 2 and 3, then 4 below 3, and only then 5, the sibling of 1.
    Box(Box(a, {0, 0, 10, 10}, 3), {0, 0, 10, 10}, 4);
    Box(main, {0, 0, 10, 10}, 5);
    EXPECT_EQ(DrawnIds(), (std::vector<int>{1, 2, 3, 4, 5, 7}));
}

// Sets up several separate reasons for not drawing, one per box or branch, so that 4 is the only
// id left.
TEST_F(UiRendererTest, SkipsInactiveSubtreesDisabledGraphicsAndSpritesStillLoading) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* hidden = Box(canvas, {0, 0, 10, 10}, 1);
    Box(hidden, {0, 0, 10, 10}, 2);
    hidden->SetActive(false);
    GameObject* off = Box(canvas, {0, 0, 10, 10}, 3);
    // Disabling a component hides that graphic alone, while an inactive object hides its whole
    // subtree. Box 4 hangs under this one and must still appear.
    off->GetComponent<ui::Image>()->SetEnabled(false);
    Box(off, {0, 0, 10, 10}, 4);
    GameObject* clear = Box(canvas, {0, 0, 10, 10}, 5);
    clear->GetComponent<ui::Image>()->color.a = 0;
    GameObject* loading = Box(canvas, {0, 0, 10, 10}, 6);
    // The reference names a sprite but holds none, and no atlas is loaded here. The image has to
    // stay out until the sprite arrives; drawn like the boxes without a reference, it would flash
    // up as a flat rectangle.
    loading->GetComponent<ui::Image>()->spriteRef = {"Atlas/not/loaded", "icon", nullptr};
    GameObject* other = MakeCanvas("Other", 2);
    Box(other, {0, 0, 10, 10}, 7);
    // Disabling the canvas component is enough to drop what is under it, although the object and
    // box 7 stay active.
    other->GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(DrawnIds(), (std::vector<int>{4}));
}

TEST_F(UiRendererTest, PassesMaskClipsIntersectedAndCullsWhatLiesOutside) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    // The outer mask covers 100 to 500 on both axes. The inner one starts at 100 + 200 = 300 and
    // reaches 700, so what they share runs from 300 to 500, which is the 200 x 200 clip expected
    // below. Box 3 starts at 300 + 250 = 550, past the end of the outer mask.
    GameObject* outer = Box(canvas, {100, 100, 400, 400});
    outer->AddComponent<RectMask2D>();
    GameObject* inner = Box(outer, {200, 200, 400, 400}, 1);
    inner->AddComponent<RectMask2D>();
    GameObject* child = Box(inner, {0, 0, 50, 50}, 2);
    Box(inner, {250, 250, 50, 50}, 3);  // inside inner, outside outer: culled
    Box(canvas, {0, 0, 10, 10}, 4);

    EXPECT_EQ(DrawnIds(), (std::vector<int>{1, 2, 4}));
    const auto quads = backend.quads();
    // A mask clips its own graphic too, like hit testing.
    Rect expected;
    ASSERT_TRUE(RectMask2D::ClipRectOf(child, expected));
    EXPECT_EQ(expected, (Rect{300, 300, 200, 200}));
    ASSERT_TRUE(quads[0].clip && quads[1].clip);
    EXPECT_EQ(*quads[0].clip, expected);
    EXPECT_EQ(*quads[1].clip, expected);
    // Box 4 hangs straight from the canvas with no mask above it, so its command carries no clip
    // at all.
    EXPECT_FALSE(quads[2].clip);
}

TEST_F(UiRendererTest, MultipliesColourAlphaByEveryEnabledCanvasGroupAbove) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* g1 = Box(canvas, {0, 0, 100, 100});
    g1->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* g2 = Box(g1, {0, 0, 100, 100});
    g2->AddComponent<CanvasGroup>()->alpha = 0.5f;
    GameObject* ignored = Box(g2, {0, 0, 100, 100});
    // This group sits between the image and the enabled groups with alpha 0. If a disabled group
    // were counted, the product would be 0 and nothing would be drawn.
    auto* off = ignored->AddComponent<CanvasGroup>();
    off->alpha = 0;
    off->SetEnabled(false);
    GameObject* image = Box(ignored, {0, 0, 100, 100}, 1);
    image->GetComponent<ui::Image>()->color.a = 0.8f;
    auto* label = Box(ignored, {0, 0, 100, 100})->AddComponent<Text>();
    label->text = "hi";
    label->color.a = 0.5f;

    renderer.Render({});
    ASSERT_EQ(backend.quads().size(), 1u);
    // The two enabled groups give 0.5 * 0.5 = 0.25, and the image's own 0.8 makes that 0.2. The
    // label below gets 0.5 * 0.25 = 0.125.
    EXPECT_FLOAT_EQ(backend.quads()[0].color.a, 0.2f);
    // AlphaOf returns the product of the groups only; the graphic's own alpha is left to the
    // renderer.
    EXPECT_FLOAT_EQ(CanvasGroup::AlphaOf(image), 0.25f);
    ASSERT_EQ(backend.texts().size(), 1u);
    EXPECT_FLOAT_EQ(backend.texts()[0].color.a, 0.125f);
}

TEST_F(UiRendererTest, RebuildsLayoutsBeforeDrawing) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* row = Box(canvas, {0, 500, 400, 100});
    row->AddComponent<HorizontalLayoutGroup>()->spacing = 10;
    // Both boxes start at the same place and the test never asks for a layout, so they can only
    // end up side by side if Render runs it first. The second lands at 50 + 10 = 60 from the row's
    // left edge.
    Box(row, {0, 0, 50, 100}, 1);
    Box(row, {0, 0, 50, 100}, 2);
    renderer.Render({});
    const auto quads = backend.quads();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].dest, (Rect{0, 500, 50, 100}));
    EXPECT_EQ(quads[1].dest, (Rect{60, 500, 50, 100}));
}

TEST_F(UiRendererTest, ScalesCanvasUnitsAndCarriesScaleRotationAndMirrorsToChildren) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    GameObject* parent = Box(canvas, {100, 100, 200, 200}, 1);
    parent->rectTransform().pivot = {0.5f, 0.5f};
    // Position is measured to the pivot, so moving the pivot to the middle means adding half the
    // size: 100 + 200 / 2 = 200.
    parent->rectTransform().anchoredPosition = {200, 200};  // centre stays at (200, 200)
    parent->rectTransform().localScale = {2, 2};
    GameObject* child = Box(parent, {0, 0, 20, 10}, 2);  // lower-left corner of the parent
    child->rectTransform().localRotation = 90;
    GameObject* mirrored = Box(canvas, {0, 0, 100, 50}, 3);
    mirrored->rectTransform().localScale = {-1, 1};

    renderer.Render({});
    const auto quads = backend.quads();
    ASSERT_EQ(quads.size(), 3u);
    // Doubling 200 x 200 about its centre (200, 200) gives 0 to 400 on both axes.
    EXPECT_EQ(quads[0].dest, (Rect{0, 0, 400, 400}));
    EXPECT_FLOAT_EQ(quads[0].rotation, 0);
    // The child turns about its pivot, the parent's lower-left corner (100, 100): its centre
    // (110, 105) goes to (95, 110), which the parent's doubling about (200, 200) takes to (-10, 20).
    const Rect& c = quads[1].dest;
    // The rectangle keeps the unturned size, 20 x 10 doubled, and the turn travels separately in
    // rotation. Width and height are therefore not swapped by the 90 degrees.
    EXPECT_NEAR(c.width, 40, 1e-3);
    EXPECT_NEAR(c.height, 20, 1e-3);
    EXPECT_NEAR(c.x + c.width / 2, -10, 1e-3);
    EXPECT_NEAR(c.y + c.height / 2, 20, 1e-3);
    EXPECT_NEAR(quads[1].rotation, 90, 1e-3);
    EXPECT_FALSE(quads[1].flipVertical);
    // A horizontal mirror shows as a half turn of a vertical one.
    EXPECT_NEAR(std::fabs(quads[2].rotation), 180, 1e-3);
    // A half turn reverses both axes and the vertical flip puts y back, which leaves only x
    // reversed. The pivot is the left edge at 0, so the box ends up covering -100 to 0.
    EXPECT_TRUE(quads[2].flipVertical);
    EXPECT_NEAR(quads[2].dest.x, -100, 1e-3);
}

TEST_F(UiRendererTest, PlacesTextLinesByAlignmentWithTheMeasurer) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    // Expected places of "abcd" and "ef", 40 and 20 wide. For MiddleCenter the 60 high block spans
    // 170 to 230 in the 400 high box, so the first line sits at 210 and the last at 170, with x at
    // (200 - 40) / 2 = 80 and (200 - 20) / 2 = 90.
    struct Case {
        TextAnchor alignment;
        Rect first, last;
    };
    // The stand-in measurer: 10 pixels per code point, 20 high; three lines take 60 of 400.
    const std::vector<Case> cases{
        {TextAnchor::UpperLeft, {0, 380, 40, 20}, {0, 340, 20, 20}},
        {TextAnchor::MiddleCenter, {80, 210, 40, 20}, {90, 170, 20, 20}},
        {TextAnchor::LowerRight, {160, 40, 40, 20}, {180, 0, 20, 20}},
    };
    for (const Case& k : cases) {
        GameObject* box = Box(canvas, {0, 0, 200, 400});
        auto* text = box->AddComponent<Text>();
        text->text = "abcd\n\nef";
        text->fontSize = 20;
        text->alignment = k.alignment;
        renderer.Render({});
        const auto texts = backend.texts();
        ASSERT_EQ(texts.size(), 2u) << "the empty middle line takes room but draws nothing";
        EXPECT_EQ(texts[0].text, "abcd");
        EXPECT_EQ(texts[1].text, "ef");
        EXPECT_EQ(texts[0].dest, k.first) << static_cast<int>(k.alignment);
        EXPECT_EQ(texts[1].dest, k.last) << static_cast<int>(k.alignment);
        // The canvas is shared by the cases, so the box must go before the next Render or its two
        // lines would be counted again.
        DestroyImmediate(box);
    }
}

TEST_F(UiRendererTest, DrawsTextAtItsSizeInScreenPixels) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    // A 2000 wide reference on a 1000 wide screen gives scale 0.5. Font size 41 becomes 20.5 and
    // is rounded to 21 whole pixels; the box is 50 pixels high, so the line starts at 50 - 21 =
    // 29, and two characters of 10.5 make it 21 wide.
    canvas->AddComponent<CanvasScaler>()->referenceResolution = {2000, 2000};
    auto* text = Box(canvas, {0, 0, 400, 100})->AddComponent<Text>();
    text->text = "ab";
    text->fontSize = 41;
    renderer.Render({});
    ASSERT_EQ(backend.texts().size(), 1u);
    EXPECT_EQ(backend.texts()[0].pixelSize, 21);
    EXPECT_EQ(backend.texts()[0].dest, (Rect{0, 29, 21, 21}));
}

// Each run of a wrapped line is its own command, placed after the one before it on the line,
// in its own style; a marked-up colour still fades with the canvas group.
TEST_F(UiRendererTest, DrawsWrappedLinesRunByRunInTheirStyles) {
    GameObject* canvas = MakeCanvas("Canvas", 0);
    // Nine characters fit in 90 pixels. "ab cd efgh" has ten once the tags are gone, so the line
    // breaks before "efgh".
    GameObject* box = Box(canvas, {0, 0, 90, 100});
    box->AddComponent<CanvasGroup>()->alpha = 0.5f;
    auto* text = box->AddComponent<Text>();
    text->text = "ab <b>cd</b> <color=#0000ff>efgh</color>";
    text->fontSize = 20;  // 10 pixels per code point
    text->color = {1, 1, 1, 1};
    text->alignment = TextAnchor::UpperCenter;
    text->horizontalOverflow = HorizontalWrapMode::Wrap;
    renderer.Render({});
    const auto texts = backend.texts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "ab ");
    // Without the space at the break the first line is 50 wide and starts at (90 - 50) / 2 = 20.
    // "ab " takes 30 of that, so "cd" follows at 50; "efgh" is centred by itself at (90 - 40) / 2
    // = 25.
    EXPECT_EQ(texts[0].dest, (Rect{20, 80, 30, 20}));
    EXPECT_EQ(texts[1].text, "cd");
    EXPECT_TRUE(texts[1].bold);
    EXPECT_FALSE(texts[0].bold);
    EXPECT_EQ(texts[1].dest, (Rect{50, 80, 20, 20}));
    EXPECT_EQ(texts[2].text, "efgh") << "the space at the break is not drawn";
    EXPECT_EQ(texts[2].dest, (Rect{25, 60, 40, 20}));
    // The tag replaces the text's white, but the group's 0.5 is still multiplied into the alpha.
    EXPECT_EQ(texts[2].color, (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(texts[0].color, (Color{1, 1, 1, 0.5f}));
}
