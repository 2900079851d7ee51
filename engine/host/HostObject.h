#pragma once
#include <functional>
#include <map>
#include <string>

#include "engine/host/JavaObject.h"

namespace eng {

// An object living on the host side: its class name, its methods by name and its fields. The
// desktop stand-ins are built from these; the game only sees them through JavaObject handles.
class HostObject {
public:
    using Method = std::function<JavaValue(const JavaArgs& args)>;

    explicit HostObject(std::string className) : _className(std::move(className)) {}

    const std::string& className() const { return _className; }

    // Adds or replaces a method.
    HostObject& AddMethod(const std::string& name, Method method);
    // Throws JavaException for a method the object does not have.
    JavaValue Invoke(const std::string& method, const JavaArgs& args) const;

    // Throws JavaException for a field that was never set.
    JavaValue GetField(const std::string& name) const;
    void SetField(const std::string& name, JavaValue value);

private:
    std::string _className;
    std::map<std::string, Method> _methods;
    std::map<std::string, JavaValue> _fields;
};

}  // namespace eng
