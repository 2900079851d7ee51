/*
 * Serves calls and field reads on one object from two maps keyed by name, and throws a
 * JavaException worded like the Java error when the name is absent.
 */
#include "engine/host/HostObject.h"

namespace eng {

HostObject& HostObject::AddMethod(const std::string& name, Method method) {
    _methods[name] = std::move(method);
    return *this;
}

// The map is searched at each call, so methods added after the object was handed out are found.
JavaValue HostObject::Invoke(const std::string& method, const JavaArgs& args) const {
    auto it = _methods.find(method);
    if (it == _methods.end())
        throw JavaException("java.lang.NoSuchMethodError: no method '" + method + "' in class " + _className);
    // A copy: the method may replace itself while it runs.
    Method call = it->second;
    return call(args);
}

JavaValue HostObject::GetField(const std::string& name) const {
    auto it = _fields.find(name);
    if (it == _fields.end())
        throw JavaException("java.lang.NoSuchFieldError: no field '" + name + "' in class " + _className);
    return it->second;
}

// Fields need no declaration: the first write creates one, and until then GetField throws.
void HostObject::SetField(const std::string& name, JavaValue value) { _fields[name] = std::move(value); }

}  // namespace eng
