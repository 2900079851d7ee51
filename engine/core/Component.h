#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace eng {

class Routine;
struct RoutineId {
    uint64_t value = 0;
    explicit operator bool() const { return value != 0; }
};

// Base of every behaviour attached to an object. The engine calls the hooks through its failure
// boundary: Awake when created (on an active object, else on its first activation), OnEnable and
// OnDisable as it becomes active and enabled or stops being so, Start once before its first
// Update, Update every frame while active and enabled, OnDestroy when it goes.
class Component : public Object {
public:
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    RectTransform& rectTransform() const { return _gameObject->rectTransform(); }

    bool enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Active in hierarchy and enabled.
    bool isActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const {
        return _gameObject->GetComponent<T>();
    }

    // Runs the routine at once up to its first wait; it then resumes inside Tick until it ends,
    // is stopped, or this component is destroyed.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool) {}
    virtual void OnApplicationPause(bool) {}
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class Scene;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
    bool _destroying = false;
};

}  // namespace eng
