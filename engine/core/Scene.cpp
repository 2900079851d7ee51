/*
 * Owns the root objects and runs component hooks through Guard::Run, so one that throws does not
 * end the frame. New components wait in _joining and enter _components before or after the update
 * walk, not during it; queued destruction waits for EndFrame. The lists hold weak Refs, so an
 * entry whose target is gone is skipped. Destruction has two stages: TearDown sets flags and runs
 * OnDisable and OnDestroy while the objects still exist, then DestroyNow detaches the owning
 * pointer and frees it.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Guard.h"

namespace eng {

Scene::~Scene() { DestroyAll(); }

GameObject* Scene::AddRoot(std::unique_ptr<GameObject> object) {
    object->_scene = this;
    _roots.push_back(std::move(object));
    return _roots.back().get();
}

// For "Canvas/SafeArea" the root must be named "Canvas" and "SafeArea" is looked up below it. When
// several roots share the name, one lacking the rest of the path does not end the search.
GameObject* Scene::Find(std::string_view path) const {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (auto& root : _roots) {
        if (root->name != first || root->_destroying) continue;
        if (slash == std::string_view::npos) return root.get();
        if (GameObject* found = root->Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

// Components being torn down are included, unlike in FindObjectOfType.
std::vector<Component*> Scene::AllComponents() const {
    std::vector<Component*> out;
    for (auto* list : {&_components, &_joining})
        for (auto& ref : *list)
            if (auto* c = ref.get()) out.push_back(c);
    return out;
}

void Scene::Join(Component* component) { _joining.emplace_back(component); }

void Scene::Wake(Component* c) {
    if (c->_awoken) return;
    // Set before the call, so Awake cannot run twice through re-entry and is not retried if it
    // throws.
    c->_awoken = true;
    Guard::Run("Awake", [c] { c->Awake(); });
}

void Scene::Enable(Component* c) {
    if (c->_enabledCalled || c->_destroying) return;
    c->_enabledCalled = true;
    Guard::Run("OnEnable", [c] { c->OnEnable(); });
}

void Scene::Disable(Component* c) {
    // Pairs the hooks: OnDisable runs only after an OnEnable, and clearing the flag lets the
    // component be enabled again.
    if (!c->_enabledCalled) return;
    c->_enabledCalled = false;
    Guard::Run("OnDisable", [c] { c->OnDisable(); });
}

void Scene::JoinPending() {
    for (auto& ref : _joining)
        if (ref) _components.push_back(ref);
    _joining.clear();
}

void Scene::RunUpdate() {
    // What was created between frames takes part in this frame; what is created during the walk
    // joins at the end of the frame. The walk is by index: nothing is appended while it runs.
    JoinPending();
    for (size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (!c) {
            ++_deadEntries;
            continue;
        }
        if (c->_destroying || !c->isActiveAndEnabled()) continue;
        if (!c->_started) {
            c->_started = true;
            // Start may destroy its own component or switch it off. The weak ref is tested before
            // c is touched again; if both hold, Update follows in the same frame.
            Ref<Component> ref(c);
            Guard::Run("Start", [c] { c->Start(); });
            if (!ref || !c->isActiveAndEnabled()) continue;
        }
        Guard::Run("Update", [c] { c->Update(); });
    }
}

void Scene::EndFrame() {
    // Destruction queued during the frame, including destruction queued by OnDestroy hooks.
    while (!_destroyObjects.empty() || !_destroyComponents.empty()) {
        // Each batch is moved out so that hooks can queue more without disturbing the loops below;
        // the outer loop picks those up. An object queued twice is freed once, as its second Ref
        // then resolves to nothing.
        auto objects = std::move(_destroyObjects);
        auto components = std::move(_destroyComponents);
        _destroyObjects.clear();
        _destroyComponents.clear();
        for (auto& c : components)
            if (c) DestroyNow(c.get());
        for (auto& o : objects)
            if (o) DestroyNow(o.get());
    }
    // The counter adds up sightings: a dead entry left in place is counted again on each walk, so
    // even a lone one is swept in time. With 40 entries the sweep comes when the count reaches 11.
    if (_deadEntries > 64 || _deadEntries > _components.size() / 4) {
        std::erase_if(_components, [](const Ref<Component>& r) { return !r; });
        _deadEntries = 0;
    }
    JoinPending();
}

// An object's components join before its children's, which sets their order in the update walk.
void Scene::Enter(GameObject* object) {
    object->_scene = this;
    for (auto& c : object->_components) Join(c.get());
    for (auto& child : object->_children) Enter(child.get());
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> tree, GameObject* parent) {
    GameObject* raw = tree.get();
    Enter(raw);
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(std::move(tree));
    } else {
        AddRoot(std::move(tree));
    }
    // Activation comes last, once the tree is linked in, because whether it is active depends on
    // its parents and hooks may look at its place in the scene.
    if (raw->activeInHierarchy()) raw->PropagateActivation(true);
    return raw;
}

void Scene::QueueDestroy(GameObject* object) { _destroyObjects.emplace_back(object); }
void Scene::QueueDestroy(Component* component) { _destroyComponents.emplace_back(component); }

void Scene::TearDown(Component* c) {
    if (c->_destroying) return;
    // Marks the component first, so OnDestroy cannot run twice and Enable refuses it from here on.
    // A component that never woke gets no OnDestroy.
    c->_destroying = true;
    Disable(c);
    if (c->_awoken) Guard::Run("OnDestroy", [c] { c->OnDestroy(); });
}

void Scene::TearDown(GameObject* object) {
    object->_destroying = true;
    // Hooks can add or destroy components and children, so the walks use weak snapshots, not the
    // live vectors.
    std::vector<Ref<Component>> mine;
    for (auto& c : object->_components) mine.emplace_back(c.get());
    for (auto& ref : mine)
        if (ref) TearDown(ref.get());
    std::vector<ObjectRef> kids;
    for (auto& child : object->_children) kids.emplace_back(child.get());
    for (auto& kid : kids)
        if (kid) TearDown(kid.get());
}

void Scene::DestroyNow(Component* component) {
    // A component destroyed again from its own hooks is left to the outer call, which still holds
    // it.
    if (component->_destroying) return;
    Ref<Component> ref(component);
    TearDown(component);
    if (!ref) return;
    GameObject* owner = component->_gameObject;
    auto owned = owner->RemoveComponent(component);
    owned.reset();
}

void Scene::DestroyNow(GameObject* object) {
    if (object->_destroying) return;
    ObjectRef ref(object);
    TearDown(object);
    if (!ref) return;
    // Children are owned by the object and go with it; their hooks have already run in TearDown.
    auto owned = object->DetachFromParent();
    owned.reset();
}

void Scene::Reload() {
    // Collected first because destroying a root changes _roots.
    std::vector<ObjectRef> doomed;
    for (auto& root : _roots)
        if (!root->_persistent) doomed.emplace_back(root.get());
    for (auto& o : doomed)
        if (o) DestroyNow(o.get());
}

void Scene::DestroyAll() {
    while (!_roots.empty()) {
        // The last root is read afresh on each pass, since hooks may add or remove roots.
        ObjectRef last(_roots.back().get());
        DestroyNow(last.get());
        if (last) _roots.pop_back();  // torn down already but still rooted: drop it anyway
    }
    _components.clear();
    _joining.clear();
    _destroyObjects.clear();
    _destroyComponents.clear();
}

}  // namespace eng
