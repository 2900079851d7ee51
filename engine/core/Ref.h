#pragma once
#include <type_traits>

#include "engine/core/Object.h"

namespace eng {

// A weak reference to an object or component the holder does not own. It tests false once
// the target is destroyed, so callbacks that outlive a frame never touch a freed object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _handle(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}
    template <class U>
        requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

        T* get() const { return static_cast<T*>(Object::Resolve(_handle)); }
        T* operator->() const { return get(); }
        T& operator*() const { return *get(); }
        explicit operator bool() const { return get() != nullptr; }
        bool operator==(const Ref& other) const { return _handle == other._handle; }
        bool operator==(const T* other) const { return get() == other; }
        Handle handle() const { return _handle; }
        void Reset() { _handle = {}; }

    private:
        Handle _handle;
};

// A weak reference narrowed to a derived type; empty when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& ref) {
    return Ref<U>(dynamic_cast<U*>(ref.get()));
}

}  // namespace eng
