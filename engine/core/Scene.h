#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace eng {

// The live object tree of the running engine: its roots, the update walk in creation order, and
// the destruction queued for the end of the frame.
class Scene {
public:
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }
    // An object by name path from the roots ("Canvas/SafeArea"); nullptr if absent.
    GameObject* Find(std::string_view path) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& ref : _components)
            if (auto* c = ref.get())
                if (auto* t = dynamic_cast<T*>(c); t && !c->_destroying && (includeInactive || c->isActiveAndEnabled()))
                    return t;
        for (auto& ref : _joining)
            if (auto* c = ref.get())
                if (auto* t = dynamic_cast<T*>(c); t && !c->_destroying && (includeInactive || c->isActiveAndEnabled()))
                    return t;
        return nullptr;
    }
    // Every live component, in creation order (joined and joining).
    std::vector<Component*> AllComponents() const;

    // Update of every active component, Start first where due.
    void RunUpdate();
    // End of frame: queued destruction, then new components join the walk.
    void EndFrame();
    // Scene change: every root not marked persistent is destroyed now.
    void Reload();
    void DestroyAll();

    // Moves a dormant tree (a template copy) into the scene under parent (nullptr: a new root),
    // as its last child, and wakes it if it is active there.
    GameObject* Adopt(std::unique_ptr<GameObject> tree, GameObject* parent);

    void QueueDestroy(GameObject* object);
    void QueueDestroy(Component* component);
    void DestroyNow(GameObject* object);
    void DestroyNow(Component* component);

private:
    friend class GameObject;
    friend class Component;

    GameObject* AddRoot(std::unique_ptr<GameObject> object);
    void Join(Component* component);
    void JoinPending();
    void Wake(Component* component);
    void Enable(Component* component);
    void Disable(Component* component);
    void TearDown(GameObject* object);
    void Enter(GameObject* object);
    void TearDown(Component* component);

    std::vector<std::unique_ptr<GameObject>> _roots;
    std::vector<Ref<Component>> _components;
    std::vector<Ref<Component>> _joining;
    std::vector<ObjectRef> _destroyObjects;
    std::vector<Ref<Component>> _destroyComponents;
    size_t _deadEntries = 0;
};

}  // namespace eng
