/*
 * Tests a component that exists at most once in a scene and can come from three places: created on
 * first access, placed by hand, or found inactive. A counter in Init shows when initialisation
 * runs, and a scan of the scene shows how many instances are alive. Both the singleton and the
 * counter are reset before a test, since they are static and outlive the fixture's engine.
 */
#include "game/core/MonoSingleton.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

namespace {

int g_inits = 0;

class Service : public MonoSingleton<Service> {
public:
    // Becomes the start of the created object's name, which ends in "(Singleton) " with a trailing
    // space.
    static constexpr const char* kTypeName = "Service";

protected:
    void Init() override { ++g_inits; }
};

class MonoSingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        Service::ResetForTests();
        g_inits = 0;
    }
    void TearDown() override { Service::ResetForTests(); }

    int ServicesInScene() {
        int n = 0;
        for (eng::Component* c : _engine.scene().AllComponents()) n += dynamic_cast<Service*>(c) != nullptr;
        return n;
    }

    eng::Engine _engine;
};

}  // namespace

TEST_F(MonoSingletonTest, InstanceCreatesOnePersistentObjectAndInitsOnce) {
    Service& service = Service::Instance();
    EXPECT_EQ(&Service::Instance(), &service);
    EXPECT_EQ(g_inits, 1);
    EXPECT_EQ(service.gameObject()->name, "Service(Singleton) ");
    EXPECT_TRUE(service.gameObject()->persistent());

    // A reload keeps persistent objects, so the reference taken above is still good.
    _engine.scene().Reload();
    EXPECT_EQ(&Service::Instance(), &service);
    EXPECT_EQ(ServicesInScene(), 1);
}

TEST_F(MonoSingletonTest, SecondComponentInSceneDestroysItselfAndInitRanOnce) {
    eng::GameObject* holder = eng::GameObject::Create("Holder");
    eng::GameObject* child = eng::GameObject::Create("Child", holder);
    Service* placed = child->AddComponent<Service>();
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(holder->persistent());  // the root of the hierarchy is kept
    EXPECT_EQ(&Service::Instance(), placed);

    // The second component removes itself while it is being added, so the caller gets null and
    // must check for it.
    EXPECT_EQ(eng::GameObject::Create("Other")->AddComponent<Service>(), nullptr);
    EXPECT_EQ(ServicesInScene(), 1);
    EXPECT_EQ(g_inits, 1);
    EXPECT_EQ(&Service::Instance(), placed);
}

// Having initialised once is remembered beyond the life of the instance. A placed replacement
// therefore leaves the count at 1, while an instance created by access runs Init again and brings
// it to 2.
TEST_F(MonoSingletonTest, AfterDestructionInitRunsOnlyForACreatedInstance) {
    eng::DestroyImmediate(Service::Instance().gameObject());
    EXPECT_EQ(ServicesInScene(), 0);

    // A component placed later takes over without a second Init.
    Service* placed = eng::GameObject::Create("Placed")->AddComponent<Service>();
    EXPECT_EQ(&Service::Instance(), placed);
    EXPECT_EQ(g_inits, 1);

    eng::DestroyImmediate(placed->gameObject());
    EXPECT_EQ(Service::Instance().gameObject()->name, "Service(Singleton) ");
    EXPECT_EQ(g_inits, 2);
}

TEST_F(MonoSingletonTest, InstanceTakesAnInactiveComponentFromTheScene) {
    eng::GameObject* hidden = eng::GameObject::Create("Hidden");
    hidden->SetActive(false);
    Service* dormant = hidden->AddComponent<Service>();
    // The component sits on an inactive object and has not woken, so Init waits until the first
    // access finds it.
    EXPECT_EQ(g_inits, 0);
    EXPECT_EQ(&Service::Instance(), dormant);
    EXPECT_EQ(g_inits, 1);
    hidden->SetActive(true);  // waking it later neither destroys it nor inits again
    EXPECT_EQ(&Service::Instance(), dormant);
    EXPECT_EQ(g_inits, 1);
    EXPECT_EQ(ServicesInScene(), 1);
}
