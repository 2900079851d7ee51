/*
 * Gives the text under which an EventName is sent, spelled out by hand because the switch has no
 * other source for a member's name.
 */
#include "game/analytics/EventName.h"

std::string EventNameText(EventName name) {
    // There is no default case, so a compiler with switch warnings on can point out a member that
    // lacks its text. A value outside the list drops through to the number:
    // static_cast<EventName>(5) gives "5".
    switch (name) {
        case EventName::ad_inter_show_success: return "ad_inter_show_success";
        case EventName::ad_reward_show_success: return "ad_reward_show_success";
        case EventName::ad_reward_shouldshow: return "ad_reward_shouldshow";
        case EventName::ad_reward_request_fail: return "ad_reward_request_fail";
        case EventName::ad_reward_request_success: return "ad_reward_request_success";
        case EventName::ad_reward_click: return "ad_reward_click";
        case EventName::ad_reward_close: return "ad_reward_close";
        case EventName::ad_reward_given: return "ad_reward_given";
        case EventName::ad_inter_request_fail: return "ad_inter_request_fail";
        case EventName::ad_inter_request_success: return "ad_inter_request_success";
        case EventName::ad_inter_shouldshow: return "ad_inter_shouldshow";
        case EventName::ad_native_show_success: return "ad_native_show_success";
    }
    // A value without a member is sent as its number, as an enumeration's text would be.
    return std::to_string(static_cast<int>(name));
}
