#pragma once
#include "engine/core/Component.h"

// Initialises the social service once per run and reports each app activation to it. While the
// service covers the game, game time stands still.
class SocialSdkManager : public eng::Component {
public:
    static constexpr const char* kLocale = "en_US";

    void Awake() override;
};
