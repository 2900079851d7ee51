#pragma once
#include <string>

// Calls on a host ad wrapper class: each first asks the class's "Inst" for its object. A missing
// class or object, or a failing call, answers false or skips the command.
class HostAdCalls {
public:
    static bool Query(const std::string& className, const std::string& method);
    static void Command(const std::string& className, const std::string& method);
};
