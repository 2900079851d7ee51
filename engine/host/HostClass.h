#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/host/JavaObject.h"

namespace eng {

// A class the host offers by name, as registered with JavaBridge: static methods, static fields
// (read at each access, so they can follow the host's state) and a constructor.
class HostClass {
public:
    using StaticMethod = std::function<JavaValue(const JavaArgs& args)>;
    using StaticField = std::function<JavaValue()>;
    using Constructor = std::function<JavaObject(const JavaArgs& args)>;

    explicit HostClass(std::string name) : _name(std::move(name)) {}

    const std::string& name() const { return _name; }

    HostClass& AddStaticMethod(const std::string& name, StaticMethod method);
    HostClass& AddStaticField(const std::string& name, StaticField read);
    HostClass& SetConstructor(Constructor construct);

    // Each throws JavaException when the class lacks the member.
    JavaValue InvokeStatic(const std::string& method, const JavaArgs& args) const;
    JavaValue GetStatic(const std::string& field) const;
    JavaObject New(const JavaArgs& args) const;

private:
    std::string _name;
    std::map<std::string, StaticMethod> _methods;
    std::map<std::string, StaticField> _fields;
    Constructor _construct;
};

}  // namespace eng
