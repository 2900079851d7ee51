#pragma once
#include <mutex>
#include <stdexcept>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

// Base of the services that are scene components: one live component of type T, found in the
// scene or created on demand on an object kept across scene changes. T derives from
// MonoSingleton<T> and names itself with `static constexpr const char* kTypeName`.
//
// An override of Awake or OnDestroy must call the base first. A duplicate is destroyed inside
// the base Awake, so an Awake override returns at once when `&Instance() != this`.
template <class T>
class MonoSingleton : public eng::Component {
public:
    static T& Instance() {
        std::lock_guard lock(s_lock);
        if (!s_instance) s_instance = eng::Engine::Current().scene().FindObjectOfType<T>(true);
        if (!s_instance) {
            s_initialised = false;
            eng::GameObject* object = eng::GameObject::Create(std::string(T::kTypeName) + "(Singleton) ");
            s_instance = object->AddComponent<T>();
            object->DontDestroyOnLoad();
        }
        if (!s_instance) throw std::logic_error(std::string(T::kTypeName) + ": the new instance destroyed itself");
        if (!s_initialised) {
            s_initialised = true;
            static_cast<MonoSingleton&>(*s_instance).Init();
        }
        return *s_instance;
    }

    // Each test runs its own engine: forget the instance and that Init ran.
    static void ResetForTests() {
        std::lock_guard lock(s_lock);
        s_instance.Reset();
        s_initialised = false;
    }

    void Awake() override {
        std::lock_guard lock(s_lock);
        T* self = static_cast<T*>(this);
        if (s_instance && s_instance.get() != self) {
            eng::DestroyImmediate(this);
            return;
        }
        s_instance = self;
        if (s_initialised) return;
        gameObject()->DontDestroyOnLoad();
        s_initialised = true;
        Init();
    }

    void OnDestroy() override {
        std::lock_guard lock(s_lock);
        if (s_instance.get() == static_cast<T*>(this)) s_instance.Reset();
    }

protected:
    MonoSingleton() = default;
    // Runs once when the instance is first established.
    virtual void Init() {}

private:
    static inline eng::Ref<T> s_instance;
    // Recursive: creating the instance wakes it, and its Awake and Init run under the same lock.
    static inline std::recursive_mutex s_lock;
    static inline bool s_initialised = false;
};
