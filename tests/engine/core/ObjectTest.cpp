/*
 * Checks the object tree: references that notice destruction, lookup by path and type, sibling
 * order, reparenting and survival across a scene reload. Objects are created through
 * GameObject::Create, with or without a parent, and are then found through the scene of the engine
 * set up at the start of each test. The layout test works on whole rectangles, resolved from the
 * root down, to tell whether an object stayed in place.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"

using namespace eng;

namespace {
struct Marker : Component {
    int value = 0;
};
struct Other : Component {};
}  // namespace

TEST(ObjectTest, RefTestsFalseOnceTargetIsDestroyedEvenIfTheSlotIsReused) {
    Engine engine;
    GameObject* a = GameObject::Create("a");
    ObjectRef ref(a);
    Ref<Marker> marker(a->AddComponent<Marker>());
    EXPECT_TRUE(ref);
    DestroyImmediate(a);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(marker);
    GameObject* b = GameObject::Create("b");  // may take the freed slot
    EXPECT_FALSE(ref);
    // A reference to the new object works even if it sits in the slot the old ones pointed at.
    EXPECT_EQ(ObjectRef(b).get(), b);
}

TEST(ObjectTest, FindByPathTypeAndRelativePath) {
    Engine engine;
    GameObject* canvas = GameObject::Create("Canvas");
    GameObject* safe = GameObject::Create("SafeArea", canvas);
    GameObject* mask = GameObject::Create("mask", safe);
    GameObject* image = GameObject::Create("image", mask);
    image->AddComponent<Marker>()->value = 7;

    EXPECT_EQ(engine.scene().Find("Canvas/SafeArea"), safe);
    EXPECT_EQ(engine.scene().Find("Canvas/Nope"), nullptr);
    // A search from an object leaves out its own name, while one from the scene starts with the
    // root's.
    EXPECT_EQ(safe->Find("mask/image"), image);
    EXPECT_EQ(image->Path(), "Canvas/SafeArea/mask/image");
    ASSERT_NE(engine.scene().FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(engine.scene().FindObjectOfType<Marker>()->value, 7);
    EXPECT_EQ(engine.scene().FindObjectOfType<Other>(), nullptr);
    mask->SetActive(false);
    // The image itself was not switched off, but its parent was, and that is enough to hide it.
    // Passing true includes inactive objects.
    EXPECT_EQ(engine.scene().FindObjectOfType<Marker>(), nullptr);
    EXPECT_NE(engine.scene().FindObjectOfType<Marker>(true), nullptr);
    EXPECT_EQ(canvas->GetComponentInChildren<Marker>(), nullptr);
    EXPECT_NE(canvas->GetComponentInChildren<Marker>(true), nullptr);
}

TEST(ObjectTest, SiblingOrderAndReparenting) {
    Engine engine;
    GameObject* p = GameObject::Create("p");
    GameObject* a = GameObject::Create("a", p);
    GameObject* b = GameObject::Create("b", p);
    GameObject* q = GameObject::Create("q");
    EXPECT_EQ(b->GetSiblingIndex(), 1);
    a->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(0), b);
    a->SetParent(q);
    EXPECT_EQ(a->parent(), q);
    EXPECT_EQ(p->childCount(), 1);
    // q is already the parent of a, so this would close a loop in the tree and must be refused.
    EXPECT_THROW(q->SetParent(a), std::logic_error);
}

namespace {

// Resolves the parent's rectangle first and places this one inside it, up to a root, which gets an
// empty rectangle as its parent. Results of objects under different parents can therefore be
// compared directly.
Rect WorldRect(const GameObject* o) {
    return o->rectTransform().ComputeRect(o->parent() ? WorldRect(o->parent()) : Rect{});
}

GameObject* Placed(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position,
                   Vec2 size) {
    GameObject* o = GameObject::Create(name, parent);
    RectTransform& rt = o->rectTransform();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return o;
}

}  // namespace

TEST(ObjectTest, ReparentingCanKeepTheRectangleWhereItIs) {
    Engine engine;
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->rectTransform().drivenRect = Rect{0, 0, 1080, 1920};
    // Palette and stage differ in anchors, position and size, so the icon cannot keep its place by
    // chance when it moves between them.
    GameObject* palette = Placed("palette", canvas, {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-100, 300});
    GameObject* stage = Placed("stage", canvas, {0.1f, 0.3f}, {0.9f, 1}, {0.5f, 0.5f}, {15, -20}, {0, -60});
    GameObject* icon = Placed("icon", palette, {0.25f, 0.5f}, {0.25f, 0.5f}, {0.3f, 0.7f}, {12, -8}, {160, 180});
    const Rect before = WorldRect(icon);

    icon->SetParent(stage, true);
    EXPECT_EQ(icon->parent(), stage);
    const Rect onStage = WorldRect(icon);
    // The placement is worked out anew in floats for the new parent, so a small tolerance is
    // needed.
    EXPECT_NEAR(onStage.x, before.x, 1e-3f);
    EXPECT_NEAR(onStage.y, before.y, 1e-3f);
    EXPECT_NEAR(onStage.width, before.width, 1e-3f);
    EXPECT_NEAR(onStage.height, before.height, 1e-3f);
    EXPECT_EQ(icon->rectTransform().pivot, (Vec2{0.3f, 0.7f}));

    // A stretched panel keeps its size too, and the way back lands on the first place.
    icon->rectTransform().anchorMax = {0.75f, 0.5f};
    // Measured again, because changing the anchor alters the rectangle that the next move has to
    // keep.
    const Rect stretched = WorldRect(icon);
    icon->SetParent(palette, true);
    EXPECT_NEAR(WorldRect(icon).x, stretched.x, 1e-3f);
    EXPECT_NEAR(WorldRect(icon).width, stretched.width, 1e-3f);
    EXPECT_NEAR(WorldRect(icon).height, stretched.height, 1e-3f);

    icon->SetParent(stage, false);
    // The icon stood at the stretched place before this move, so a shift of more than one unit
    // shows that its rectangle was not kept.
    EXPECT_GT(std::fabs(WorldRect(icon).x - stretched.x), 1.0f) << "without keeping it moves with the parent";
}

TEST(ObjectTest, PersistentRootsSurviveASceneReload) {
    Engine engine;
    GameObject* keep = GameObject::Create("keep");
    GameObject* child = GameObject::Create("child", keep);
    // Asked of the child, but its root has to stay as well: the path from keep is still found
    // after the reload, and leads to the same object.
    child->DontDestroyOnLoad();
    ObjectRef gone(GameObject::Create("gone"));
    engine.scene().Reload();
    EXPECT_FALSE(gone);
    EXPECT_EQ(engine.scene().Find("keep/child"), child);
}
