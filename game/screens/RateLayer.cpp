/*
 * Handles the three answers to the rating prompt. Awake binds the buttons and asks for the review
 * ticket early, so that it can be ready when five stars are tapped. Each handler tracks the click,
 * stores whether the prompt may show again and closes the layer; five stars also choose between
 * the in-app review and RateUs by the stored review time.
 */
#include "game/screens/RateLayer.h"

#include <stdexcept>

#include "engine/core/DateTime.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/ui/Button.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/core/GameData.h"
#include "game/core/VormelGlobalFunc.h"
#include "game/screens/ReviewUtils.h"

namespace {

// Adds the shared "time" property to whatever the event already carries, so the handlers' events
// have it in common.
AnalyticProperties WithTime(AnalyticProperties properties = {}) {
    properties.Set("time", GameData::ShowRateTime);
    return properties;
}

// One calendar month on: the same day of the next month, or its last day when shorter.
eng::DateTime NextMonth(eng::DateTime now) {
    int year = now.Year(), month = now.Month() + 1;
    if (month > 12) {
        month = 1;
        ++year;
    }
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // From 31 January 2027 the target is February with last day 28, giving 28 February; in 2028, a
    // leap year, it gives the 29th. From 15 December the month wraps to 1 and the year goes up,
    // giving 15 January.
    const int last = kDays[month - 1] + (month == 2 && leap ? 1 : 0);
    return eng::DateTime::FromParts(year, month, std::min(now.Day(), last), now.Hour(), now.Minute(), now.Second());
}

// A stored time that is not a number (a changed store) counts as none, so five stars still work.
int64_t StoredReviewTime() {
    try {
        return GameData::ReviewTime();
    } catch (const std::invalid_argument&) {
        eng::Log::Warning("ReviewTime is not a number; counted as none");
        return 0;
    }
}

}  // namespace

void RateLayer::Awake() {
    Bind(true);
    ReviewUtils::Instance().RequestReviewInfo();
}

void RateLayer::OnDestroy() { Bind(false); }

// Clears the listeners in both directions, so binding twice can't double a click. It also removes
// listeners added to these buttons elsewhere.
void RateLayer::Bind(bool bind) {
    eng::Ref<RateLayer> self(this);
    const std::pair<eng::Button*, void (RateLayer::*)()> buttons[] = {
        {closeBtn.get(), &RateLayer::OnVormelClickCloseBtn},
        {lowStarBtn.get(), &RateLayer::OnVormelClickLowStarBtn},
        {fiveStarBtn.get(), &RateLayer::OnVormelClickEnsureBtn}};
    for (const auto& [button, handler] : buttons) {
        if (!button) continue;
        button->onClick.RemoveAllListeners();
        if (bind)
            button->onClick.AddListener([self, handler] {
                if (self) (self.get()->*handler)();
            });
    }
}

void RateLayer::OnVormelClickCloseBtn() {
    AnalyticDataHelper::Track("close_rate_btn", WithTime());
    GameData::SetIsShowRate(true);
    Close();
}

void RateLayer::OnVormelClickLowStarBtn() {
    AnalyticDataHelper::Track("click_rate_btn", WithTime({{"btn_id", std::string("1-4")}}));
    GameData::SetIsShowRate(true);
    Close();
}

void RateLayer::OnVormelClickEnsureBtn() {
    AnalyticDataHelper::Track("click_rate_btn", WithTime({{"btn_id", std::string("5")}}));
    GameData::SetIsShowRate(false);
    const eng::DateTime now = eng::Engine::Current().clock().Now();
    // The stored value is the end of the waiting month, not the time of the last review. After a
    // review on 10 March at noon it holds 10 April at noon: a tap on 20 March goes to RateUs, one
    // at or after that noon asks for the in-app review and starts a new month.
    if (now.Ticks() < StoredReviewTime()) {
        VormelGlobalFunc::RateUs();
    } else {
        ReviewUtils::Instance().Rate();
        GameData::SetReviewTime(NextMonth(now).Ticks());
        AnalyticDataHelper::Track("initial_rate_flow", WithTime());
    }
    Close();
}
