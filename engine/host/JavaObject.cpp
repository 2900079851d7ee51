/*
 * Carries calls and field reads from engine code to a host object behind a shared handle. The
 * typed templates in the header come through here, and their results go back through a conversion
 * that throws on a type mismatch. Calls and reads on an empty handle throw JavaException before
 * anything is dereferenced.
 */
#include "engine/host/JavaObject.h"

#include "engine/host/HostObject.h"

namespace eng {

HostObject& JavaObject::host() const {
    if (!_object) throw JavaException("java.lang.NullPointerException: call through a null object");
    return *_object;
}

const std::string& JavaObject::className() const { return host().className(); }

JavaValue JavaObject::Invoke(const std::string& method, const JavaArgs& args) const {
    if (!_object) throw JavaException("java.lang.NullPointerException: " + method + " on a null object");
    // The handle keeps the object alive even if the call drops the host's own reference to it.
    std::shared_ptr<HostObject> keep = _object;
    return keep->Invoke(method, args);
}

JavaValue JavaObject::GetField(const std::string& field) const {
    if (!_object) throw JavaException("java.lang.NullPointerException: field " + field + " of a null object");
    return _object->GetField(field);
}

const char* JavaTypeName(const JavaValue& value) {
    // The cases follow the order of alternatives in JavaValue: index 2 is int64_t, hence "long".
    // Reordering the variant means reordering these.
    switch (value.index()) {
        case 0: return "null";
        case 1: return "bool";
        case 2: return "long";
        case 3: return "double";
        case 4: return "string";
        default: return "object";
    }
}

}  // namespace eng
