/*
 * Checks when the engine calls component hooks, and in which order. Probe components append their
 * tag and the hook's name to one shared list, and each test compares that list after creating,
 * ticking, switching or destroying objects. The other components misbehave on purpose during
 * Update, by throwing, destroying their own object or creating a new one. An Engine is constructed
 * first in each test, because GameObject::Create is given none and yet the objects turn up in its
 * scene.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

using namespace eng;

namespace {

std::vector<std::string> g_calls;

struct Probe : Component {
    std::string tag;
    void Awake() override { g_calls.push_back(tag + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag + ".Start"); }
    void Update() override { g_calls.push_back(tag + ".Update"); }
    void OnDisable() override { g_calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag + ".OnDestroy"); }
    void OnApplicationQuit() override { g_calls.push_back(tag + ".Quit"); }
};

// On an active object Awake and OnEnable run inside AddComponent, before the tag is set, so they
// are logged as ".Awake" and ".OnEnable". On an inactive object they come later and carry the tag.
Probe* AddProbe(GameObject* o, std::string tag) {
    auto* p = o->AddComponent<Probe>();
    p->tag = std::move(tag);
    return p;
}

struct Thrower : Component {
    int updates = 0;
    void Update() override {
        // Counted before the throw, so the count shows how often the engine called in.
        ++updates;
        throw std::runtime_error("boom");
    }
};

struct SelfDestroyer : Component {
    // Destroys the object while the engine is still walking through updates. Nothing may follow
    // this line, since the component itself goes with its object.
    void Update() override { DestroyImmediate(gameObject()); }
};

struct Spawner : Component {
    void Update() override {
        // Spawns once only, so the second frame shows the new object's own update and not another
        // spawn.
        if (!spawned) {
            spawned = true;
            g_calls.push_back("spawn");
            auto* p = GameObject::Create("late")->AddComponent<Probe>();
            p->tag = "late";
        }
    }
    bool spawned = false;
};

class LifecycleTest : public ::testing::Test {
protected:
    // The list outlives each test, so entries from the one before have to go.
    void SetUp() override { g_calls.clear(); }
};

}  // namespace

TEST_F(LifecycleTest, HooksRunInOrderAndStartPrecedesFirstUpdate) {
    Engine engine;
    GameObject* o = GameObject::Create("o");
    Probe* probe = o->AddComponent<Probe>();
    probe->tag = "p";  // Awake already ran with an empty tag
    engine.Tick(1.f / 60);
    engine.Tick(1.f / 60);
    o->SetActive(false);
    o->SetActive(true);
    Destroy(o);
    EXPECT_TRUE(engine.scene().Find("o"));  // only at the end of the frame
    engine.Tick(1.f / 60);
    EXPECT_FALSE(engine.scene().Find("o"));
    // Creation gives the first two entries and two ticks the next three. Switching off and on runs
    // its hooks at once, without a second Start. The third tick still updates the object before
    // the pending Destroy takes it down.
    const std::vector<std::string> want = {".Awake",      ".OnEnable",  "p.Start",  "p.Update",    "p.Update",
                                           "p.OnDisable", "p.OnEnable", "p.Update", "p.OnDisable", "p.OnDestroy"};
    EXPECT_EQ(g_calls, want);
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivationAndDisabledComponentSkipsUpdate) {
    Engine engine;
    GameObject* parent = GameObject::Create("parent");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent);
    Probe* p = AddProbe(child, "c");
    EXPECT_TRUE(g_calls.empty());
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    g_calls.clear();
    p->SetEnabled(false);
    engine.Tick(0.1f);
    // Only the switch-off is logged: a disabled component gets neither Start nor Update from the
    // tick.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
}

TEST_F(LifecycleTest, ComponentsCreatedDuringAFrameJoinTheWalkNextFrame) {
    Engine engine;
    GameObject::Create("spawner")->AddComponent<Spawner>();
    engine.Tick(0.1f);
    // Awake and OnEnable run at once inside the spawner's update, while Start and Update wait for
    // the next frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"spawn", ".Awake", ".OnEnable"}));  // tag is set after Awake
    engine.Tick(0.1f);
    EXPECT_EQ(g_calls.back(), "late.Update");
}

TEST_F(LifecycleTest, AThrowingUpdateIsLoggedAndTheFrameGoesOn) {
    Engine engine;
    LogCapture log;
    auto* t = GameObject::Create("t")->AddComponent<Thrower>();
    AddProbe(GameObject::Create("after"), "after");
    engine.Tick(0.1f);
    engine.Tick(0.1f);
    // Two updates in two ticks: a component that throws is not switched off and is called again
    // next frame.
    EXPECT_EQ(t->updates, 2);
    EXPECT_TRUE(log.Contains("Exception in Update: boom"));
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "after.Update"), 2);
}

TEST_F(LifecycleTest, SelfDestroyDuringUpdateIsSafe) {
    Engine engine;
    GameObject* o = GameObject::Create("o");
    o->AddComponent<SelfDestroyer>();
    AddProbe(o, "sibling");
    // The raw pointer is dead after the tick; the reference can still be asked whether its target
    // lives.
    ObjectRef ref(o);
    engine.Tick(0.1f);
    EXPECT_FALSE(ref);
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "sibling.OnDestroy"), g_calls.end());
    // One more frame shows that the walk no longer reaches the destroyed components.
    engine.Tick(0.1f);
}

TEST_F(LifecycleTest, QuitHooksReachEveryComponent) {
    Engine engine;
    AddProbe(GameObject::Create("a"), "a");
    AddProbe(GameObject::Create("b"), "b");
    g_calls.clear();
    engine.SendApplicationQuit();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Quit", "b.Quit"}));
}

TEST_F(LifecycleTest, DestroyingAParentTearsDownChildrenFirstHooksOnce) {
    Engine engine;
    GameObject* parent = GameObject::Create("parent");
    AddProbe(parent, "p");
    AddProbe(GameObject::Create("child", parent), "c");
    g_calls.clear();
    DestroyImmediate(parent);
    // The parent's hooks run before the child's, with each component disabled before it is
    // destroyed and no hook repeated.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable", "p.OnDestroy", "c.OnDisable", "c.OnDestroy"}));
}
