#pragma once
#include <string>

// The advertisement events sent by member; the text sent is the member's name.
enum class EventName {
    ad_inter_show_success = 3,
    ad_reward_show_success = 4,
    ad_reward_shouldshow = 6,
    ad_reward_request_fail = 8,
    ad_reward_request_success = 9,
    ad_reward_click = 10,
    ad_reward_close = 11,
    ad_reward_given = 12,
    ad_inter_request_fail = 14,
    ad_inter_request_success = 15,
    ad_inter_shouldshow = 16,
    ad_native_show_success = 18,
};

std::string EventNameText(EventName name);
