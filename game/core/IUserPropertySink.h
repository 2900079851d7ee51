#pragma once
#include <memory>
#include <string>

// Where the core's analytics user properties go. Analytics installs its sender at start-up; until
// then (and in runs without analytics) the properties are only written to the log.
class IUserPropertySink {
public:
    virtual ~IUserPropertySink() = default;
    virtual void UserSet(const std::string& name, int value) = 0;
    virtual void UserSet(const std::string& name, const std::string& value) = 0;

    static IUserPropertySink& Current();
    // nullptr brings back the logging default.
    static void SetCurrent(std::shared_ptr<IUserPropertySink> sink);
};
