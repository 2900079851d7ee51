#include <gtest/gtest.h>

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
    EXPECT_EQ(safe->Find("mask/image"), image);
    EXPECT_EQ(image->Path(), "Canvas/SafeArea/mask/image");
    ASSERT_NE(engine.scene().FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(engine.scene().FindObjectOfType<Marker>()->value, 7);
    EXPECT_EQ(engine.scene().FindObjectOfType<Other>(), nullptr);
    mask->SetActive(false);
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
    EXPECT_THROW(q->SetParent(a), std::logic_error);
}

TEST(ObjectTest, PersistentRootsSurviveASceneReload) {
    Engine engine;
    GameObject* keep = GameObject::Create("keep");
    GameObject* child = GameObject::Create("child", keep);
    child->DontDestroyOnLoad();
    ObjectRef gone(GameObject::Create("gone"));
    engine.scene().Reload();
    EXPECT_FALSE(gone);
    EXPECT_EQ(engine.scene().Find("keep/child"), child);
}
