/*
 * Keeps a class's static methods, static fields and constructor as callables, looks members up by
 * name at each call and answers a missing one with a JavaException worded like the Java error.
 */
#include "engine/host/HostClass.h"

namespace eng {

HostClass& HostClass::AddStaticMethod(const std::string& name, StaticMethod method) {
    // A second registration under the same name replaces the first.
    _methods[name] = std::move(method);
    return *this;
}

HostClass& HostClass::AddStaticField(const std::string& name, StaticField read) {
    _fields[name] = std::move(read);
    return *this;
}

HostClass& HostClass::SetConstructor(Constructor construct) {
    _construct = std::move(construct);
    return *this;
}

JavaValue HostClass::InvokeStatic(const std::string& method, const JavaArgs& args) const {
    auto it = _methods.find(method);
    if (it == _methods.end())
        throw JavaException("java.lang.NoSuchMethodError: no static method '" + method + "' in class " + _name);
    // Runs the stored callable in place, without the copy HostObject::Invoke makes: JavaBridge
    // holds registered classes as const.
    return it->second(args);
}

JavaValue HostClass::GetStatic(const std::string& field) const {
    auto it = _fields.find(field);
    if (it == _fields.end())
        throw JavaException("java.lang.NoSuchFieldError: no static field '" + field + "' in class " + _name);
    return it->second();
}

JavaObject HostClass::New(const JavaArgs& args) const {
    if (!_construct) throw JavaException("java.lang.NoSuchMethodError: no constructor in class " + _name);
    return _construct(args);
}

}  // namespace eng
