#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Ref.h"

namespace eng {

class Component;
class Scene;

// A node of the UI tree. Scene objects are owned by their scene (roots) or their parent
// (children); a template's dormant tree is owned by the template and never runs hooks.
class GameObject : public Object {
public:
    // A new object in the running engine's scene, as the last child of parent (or a new root).
    // Throws std::logic_error without a running scene.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // A dormant object that belongs to no scene (template trees).
    static std::unique_ptr<GameObject> CreateDormant(std::string name);
    ~GameObject() override;

    std::string name;
    RectTransform& rectTransform() { return _rect; }
    const RectTransform& rectTransform() const { return _rect; }

    GameObject* parent() const { return _parent; }
    GameObject* root();
    const std::vector<std::unique_ptr<GameObject>>& children() const { return _children; }
    int childCount() const { return static_cast<int>(_children.size()); }
    GameObject* GetChild(int index) const { return _children.at(index).get(); }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    // Moves this object under newParent (nullptr: a scene root) as its last child.
    // Throws std::logic_error when newParent is this object or lies under it.
    void SetParent(GameObject* newParent);
    // With keepWorldPosition the rectangle stays where it is in the root's units (one canvas):
    // anchors and pivot are kept, anchoredPosition and sizeDelta change to suit the new parent.
    void SetParent(GameObject* newParent, bool keepWorldPosition);
    // A descendant by relative name path ("mask/image"); nullptr if absent.
    GameObject* Find(std::string_view path) const;
    // Name path from the scene root, e.g. "Canvas/SafeArea/MainLayer".
    std::string Path() const;

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Scene* scene() const { return _scene; }
    bool isDestroying() const { return _destroying; }
    bool persistent() const { return _persistent; }
    // Marks the root of this object's hierarchy to survive scene reloads.
    void DontDestroyOnLoad();

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    // Adds and, on a live active object, wakes the component. Returns nullptr if the component
    // destroyed itself while waking.
    Component* AddComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : _children)
            if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->_parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

private:
    friend class Scene;
    friend class Component;
    GameObject(std::string name, Scene* scene);

    // Hook propagation when activeInHierarchy changes below this object.
    void PropagateActivation(bool nowActive);
    // The rectangle in the units of the root of this object's tree.
    Rect RootRect() const;
    std::unique_ptr<GameObject> DetachFromParent();
    std::unique_ptr<Component> RemoveComponent(Component* component);

    Scene* _scene;
    GameObject* _parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> _children;
    std::vector<std::unique_ptr<Component>> _components;
    RectTransform _rect;
    bool _activeSelf = true;
    bool _destroying = false;
    bool _persistent = false;
};

using ObjectRef = Ref<GameObject>;

// End-of-frame and immediate destruction of objects and components.
void Destroy(GameObject* object);
void Destroy(Component* component);
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);
void DontDestroyOnLoad(GameObject* object);

}  // namespace eng
