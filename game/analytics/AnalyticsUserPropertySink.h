#pragma once
#include "game/core/IUserPropertySink.h"

// Sends the core's user properties to product analytics.
class AnalyticsUserPropertySink : public IUserPropertySink {
public:
    void UserSet(const std::string& name, int value) override;
    void UserSet(const std::string& name, const std::string& value) override;
};
