/*
 * Sums the day's ad revenue in Prefs and measures it against the country's row of thresholds,
 * starting at the last and lowest column and stepping towards the first. Date, sum and next column
 * are all stored, so progress survives a restart within the day.
 */
#include "game/analytics/OneDayTopRevenue.h"

#include <nlohmann/json.hpp>

#include "engine/log/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/store/Prefs.h"
#include "game/analytics/RevenueTotals.h"

namespace {

constexpr const char* kDateKey = "lastRevDate";
constexpr const char* kIndexKey = "UpRevenueIndex";
constexpr const char* kDailyKey = "OneDayAdsRevenue";
constexpr int kFirstIndex = 4;
constexpr float kPollSeconds = 0.1f;

}  // namespace

OneDayTopRevenue::OneDayTopRevenue()
    : _table{{"US", {0.305, 0.193, 0.136, 0.1, 0.073}},
             {"VN", {0.049, 0.03, 0.02, 0.015, 0.011}},
             {"RU", {0.053, 0.033, 0.023, 0.017, 0.012}}} {}

// baseUrl is taken by value because the coroutine can outlive the caller's string.
eng::Routine OneDayTopRevenue::Download(std::string baseUrl) {
    auto request = eng::WebRequest::Get(baseUrl + kTablePath);
    request->Send();
    while (!request->isDone()) co_await eng::WaitForSeconds{kPollSeconds};
    if (request->result() != eng::WebResult::Success) co_return;
    ApplyTable(request->text());
}

bool OneDayTopRevenue::ApplyTable(const std::string& jsonText) {
    std::map<std::string, std::vector<double>> table;
    try {
        // Parsed into a local table, so a malformed text throws before _table is touched.
        table = nlohmann::json::parse(jsonText).get<std::map<std::string, std::vector<double>>>();
    } catch (const std::exception& e) {
        eng::Log::Error(std::string("Error getting response ") + e.what());
        return false;
    }
    if (table.empty()) return false;
    _table = std::move(table);
    eng::Prefs::SetString(kTableKey, jsonText);
    return true;
}

std::optional<std::string> OneDayTopRevenue::Add(double revenue, const std::string& country, eng::DateTime now) {
    const std::string today = now.ToShortDate();
    // A first run has no stored date and resets here too.
    if (eng::Prefs::GetString(kDateKey) != today) {
        eng::Prefs::SetString(kDateKey, today);
        RevenueTotals::Write(kDailyKey, 0);
        eng::Prefs::SetInt(kIndexKey, kFirstIndex);
    }
    const double total = RevenueTotals::Read(kDailyKey) + revenue;
    RevenueTotals::Write(kDailyKey, total);
    const int index = eng::Prefs::GetInt(kIndexKey, kFirstIndex);
    const auto row = _table.find(country);
    // The index is -1 once the whole row has been passed, and a downloaded row may be shorter than
    // five. The revenue is already added by now, even for a country without a row.
    if (index < 0 || row == _table.end() || index >= static_cast<int>(row->second.size())) return std::nullopt;
    if (total <= row->second[static_cast<size_t>(index)]) return std::nullopt;
    // One step per call: a US total of 0.08 passes 0.073 at index 4, returns
    // "AdLTV_OneDay_Top50Percent" and leaves index 3, with threshold 0.1, for the next call.
    eng::Prefs::SetInt(kIndexKey, index - 1);
    return "AdLTV_OneDay_Top" + std::to_string(index * 10 + 10) + "Percent";
}
