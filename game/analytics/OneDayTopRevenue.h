#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/DateTime.h"
#include "engine/core/Routine.h"

// The one-day top-percentile revenue report, prepared but not sent: per country, five descending
// daily-revenue thresholds in USD (top 10 % first); the table can be replaced from the settings
// endpoint.
class OneDayTopRevenue {
public:
    static constexpr const char* kTablePath = "/android/public/Zerudo.json.txt";
    static constexpr const char* kTableKey = "Zerudo_Json_Data";

    OneDayTopRevenue();

    // Fetches the replacement table from baseUrl; run by the owning component.
    eng::Routine Download(std::string baseUrl);
    // Replaces the table when the text names at least one country, and keeps the text.
    bool ApplyTable(const std::string& jsonText);
    // Adds to today's revenue; the report's event name when the total passes the next threshold.
    std::optional<std::string> Add(double revenue, const std::string& country, eng::DateTime now);

    const std::map<std::string, std::vector<double>>& table() const { return _table; }

private:
    std::map<std::string, std::vector<double>> _table;
};
