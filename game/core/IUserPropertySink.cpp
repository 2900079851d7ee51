/*
 * Routes user properties to the sink SetCurrent stored, or to one that only logs them while the
 * slot is empty. Current looks at the slot on each call, so a sink installed later receives the
 * properties sent after that.
 */
#include "game/core/IUserPropertySink.h"

#include "engine/log/Log.h"

namespace {

class LoggingSink : public IUserPropertySink {
public:
    void UserSet(const std::string& name, int value) override {
        eng::Log::Info("user property " + name + " = " + std::to_string(value) + " (no analytics sender)");
    }
    void UserSet(const std::string& name, const std::string& value) override {
        eng::Log::Info("user property " + name + " = " + value + " (no analytics sender)");
    }
};

std::shared_ptr<IUserPropertySink>& Installed() {
    static std::shared_ptr<IUserPropertySink> sink;
    return sink;
}

}  // namespace

IUserPropertySink& IUserPropertySink::Current() {
    static LoggingSink fallback;
    if (auto& sink = Installed()) return *sink;
    return fallback;
}

// Replacing the sink drops the slot's share of the old one, so a reference from Current should not
// be kept.
void IUserPropertySink::SetCurrent(std::shared_ptr<IUserPropertySink> sink) { Installed() = std::move(sink); }
