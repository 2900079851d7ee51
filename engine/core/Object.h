#pragma once
#include <cstdint>
#include <vector>

namespace eng {

// A generational handle: a slot index plus the generation the slot had when the object took it.
// A stale handle (object gone, slot reused) no longer resolves.
struct Handle {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const Handle&) const = default;
};

// Base of everything a weak Ref can point at: scene objects and components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    Handle handle() const { return _handle; }

    // The live object behind a handle, or nullptr once it was destroyed.
    static Object* Resolve(Handle handle);

private:
    Handle _handle;
};

}  // namespace eng
