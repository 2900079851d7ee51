/*
 * Maintains the object tree and turns changes in it into component hooks. Ownership moves as
 * unique_ptr between a parent's child list and the scene's root list, while parent links are plain
 * pointers. An object is active only if it and all its ancestors are; when that changes,
 * PropagateActivation walks down and asks the scene to wake, enable or disable components. Objects
 * without a scene are dormant: they can be built and given components, but no hooks run. Since
 * hooks can destroy what is being walked, the code holds Ref handles and tests them again after
 * each call.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"

namespace eng {

GameObject::GameObject(std::string objectName, Scene* scene) : name(std::move(objectName)), _scene(scene) {}

GameObject::~GameObject() {
    // Components go before children, while the rest of this object still exists for their
    // destructors.
    _components.clear();
    _children.clear();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    // A child takes its parent's scene, so a child created under a dormant parent is dormant too.
    // Only a new root needs a running engine.
    Scene* scene = parent ? parent->_scene : &Engine::Current().scene();
    auto object = std::unique_ptr<GameObject>(new GameObject(std::move(name), scene));
    GameObject* raw = object.get();
    if (parent) {
        raw->_parent = parent;
        parent->_children.push_back(std::move(object));
    } else {
        if (!scene) throw std::logic_error("GameObject::Create: no scene");
        scene->AddRoot(std::move(object));
    }
    return raw;
}

std::unique_ptr<GameObject> GameObject::CreateDormant(std::string name) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(name), nullptr));
}

GameObject* GameObject::root() {
    GameObject* o = this;
    while (o->_parent) o = o->_parent;
    return o;
}

// Also returns 0 for a dormant root, which has no siblings.
int GameObject::GetSiblingIndex() const {
    if (!_parent) {
        if (!_scene) return 0;
        auto& roots = _scene->roots();
        for (size_t i = 0; i < roots.size(); ++i)
            if (roots[i].get() == this) return static_cast<int>(i);
        return 0;
    }
    auto& siblings = _parent->_children;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return static_cast<int>(i);
    return 0;
}

void GameObject::SetSiblingIndex(int index) {
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    const int from = GetSiblingIndex();
    index = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    // The owner is moved out first, so that erasing the slot does not delete the object. The index
    // is the final position: in A, B, C, moving A to 1 gives B, A, C.
    auto self = std::move(siblings[from]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + index, std::move(self));
}

// The large index is clamped to the last position by SetSiblingIndex.
void GameObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

// The caller becomes the owner and must place the object again, or it is deleted when the result
// goes out of scope. Returns nullptr if the object is not in the list.
std::unique_ptr<GameObject> GameObject::DetachFromParent() {
    auto& siblings = _parent ? _parent->_children : _scene->_roots;
    auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
    if (it == siblings.end()) return nullptr;
    auto self = std::move(*it);
    siblings.erase(it);
    _parent = nullptr;
    return self;
}

void GameObject::SetParent(GameObject* newParent) {
    if (newParent == _parent) {
        SetAsLastSibling();
        return;
    }
    // Starts at newParent, so making an object its own parent is caught as well. It runs before
    // detaching, so a throw leaves the tree as it was.
    for (GameObject* p = newParent; p; p = p->_parent)
        if (p == this) throw std::logic_error("SetParent: an object cannot become its own descendant");
    // Must be read before detaching, which cuts the link to the old ancestors. Hooks run only if
    // the move changes the effective state.
    const bool wasActive = activeInHierarchy();
    auto self = DetachFromParent();
    if (newParent) {
        _parent = newParent;
        newParent->_children.push_back(std::move(self));
    } else {
        _scene->AddRoot(std::move(self));
    }
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) PropagateActivation(nowActive);
}

void GameObject::SetParent(GameObject* newParent, bool keepWorldPosition) {
    // Measured before the move, because RootRect depends on the current parent.
    const Rect before = RootRect();
    SetParent(newParent);
    if (!keepWorldPosition || _rect.drivenRect) return;
    const Rect parent = newParent ? newParent->RootRect() : Rect{};
    const Vec2 ps = parent.size();
    const Vec2 size = before.size();
    // Solves for the offsets that give the old rectangle under the new parent. On one axis, with
    // anchors 0 and 1, pivot 0.5, an old minimum of 10 and size of 80, and a new parent from 0 to
    // 200, sizeDelta is 80 - 200 = -120 and anchoredPosition is 10 + 40 - 0 - 100 = -50.
    _rect.sizeDelta = size - ps * (_rect.anchorMax - _rect.anchorMin);
    _rect.anchoredPosition =
        before.min() + size * _rect.pivot - parent.min() - ps * Lerp(_rect.anchorMin, _rect.anchorMax, _rect.pivot);
}

Rect GameObject::RootRect() const { return _rect.ComputeRect(_parent ? _parent->RootRect() : Rect{}); }

// An empty path returns this object, and empty parts are skipped, so "a//b" equals "a/b". Each
// step takes the first child with the name and does not go back to try a later one. Inactive
// objects are found too.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    while (!path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& child : current->_children)
            if (child->name == part) {
                next = child.get();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return const_cast<GameObject*>(current);
}

std::string GameObject::Path() const { return _parent ? _parent->Path() + "/" + name : name; }

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->_parent)
        if (!o->_activeSelf) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    const bool parentActive = !_parent || _parent->activeInHierarchy();
    _activeSelf = active;
    // Under an inactive parent only the flag changes; the hooks follow when the ancestor is
    // activated and the walk reaches this object.
    if (parentActive) PropagateActivation(active);
}

void GameObject::PropagateActivation(bool nowActive) {
    if (!_scene || _destroying) return;
    // Hooks may add or destroy components; walk over handles taken before the walk.
    std::vector<Ref<Component>> mine;
    for (auto& c : _components) mine.emplace_back(c.get());
    for (auto& ref : mine) {
        Component* c = ref.get();
        if (!c) continue;
        if (nowActive) {
            _scene->Wake(c);
            // Waking may have destroyed the component or switched it off, so both are tested again
            // before enabling.
            if (ref && c->_enabled) _scene->Enable(c);
        } else {
            _scene->Disable(c);
        }
    }
    std::vector<ObjectRef> kids;
    for (auto& child : _children) kids.emplace_back(child.get());
    // A child that is switched off itself is inactive before and after the change, so its whole
    // subtree is skipped.
    for (auto& kid : kids)
        if (kid && kid->_activeSelf) kid->PropagateActivation(nowActive);
}

void GameObject::DontDestroyOnLoad() { root()->_persistent = true; }

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    _components.push_back(std::move(component));
    if (!_scene) return raw;
    // Joins the scene even on an inactive object; waking then waits until PropagateActivation
    // reaches it.
    _scene->Join(raw);
    if (activeInHierarchy()) {
        Ref<Component> ref(raw);
        _scene->Wake(raw);
        if (ref && raw->_enabled) _scene->Enable(raw);
        // Reads the handle rather than `raw`, which may dangle if a hook destroyed the component.
        return ref.get();
    }
    return raw;
}

// Takes the component off the list without destroying it; the caller decides when it dies. Returns
// nullptr if this object does not own it.
std::unique_ptr<Component> GameObject::RemoveComponent(Component* component) {
    auto it = std::find_if(_components.begin(), _components.end(), [&](auto& p) { return p.get() == component; });
    if (it == _components.end()) return nullptr;
    auto owned = std::move(*it);
    _components.erase(it);
    return owned;
}

// Only queues the object, so the pointer stays usable for now. Null and dormant objects are
// ignored.
void Destroy(GameObject* object) {
    if (object && object->scene()) object->scene()->QueueDestroy(object);
}
void Destroy(Component* component) {
    if (component && component->gameObject()->scene()) component->gameObject()->scene()->QueueDestroy(component);
}
void DestroyImmediate(GameObject* object) {
    if (!object) return;
    // A dormant tree is left alone, since it belongs to whoever holds its unique_ptr.
    if (object->scene()) {
        object->scene()->DestroyNow(object);
    }
}
void DestroyImmediate(Component* component) {
    if (component && component->gameObject()->scene()) component->gameObject()->scene()->DestroyNow(component);
}
void DontDestroyOnLoad(GameObject* object) {
    if (object) object->DontDestroyOnLoad();
}

}  // namespace eng
