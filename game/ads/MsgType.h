#pragma once

// The kinds of the host's ad notifications: the "type" value of each message.
enum class MsgType {
    AD_INIT = 0,
    AD_LOAD = 1,
    AD_LOAD_SUCCESS = 2,
    AD_LOAD_FAIL = 3,
    AD_DO_SHOW = 4,
    AD_SHOW = 5,
    AD_HIDE = 6,
    AD_CLICK = 7,
    AD_REWARD_GET = 8,
    AD_RESULT = 9,
    AD_REVENUE = 10,
};
