#include "game/core/GlobalComponent.h"

#include <locale>

#include "engine/core/Time.h"
#include "game/core/GameData.h"

eng::Ref<GlobalComponent> GlobalComponent::s_instance;

void GlobalComponent::Awake() { s_instance = this; }

void GlobalComponent::Start() {
    GameData::GamePlayTime = GameData::GamePlayTotalTime();
    GameData::GameTime = GameData::GameTotalTime();
    // Numbers and dates are written and read with "." as decimal point whatever the user's locale.
    std::locale::global(std::locale::classic());
}

void GlobalComponent::Update() {
    if (GameData::IsNewUser) GameData::GameTime += eng::Time::deltaTime();
}

void GlobalComponent::OnApplicationQuit() {
    GameData::SetGamePlayTotalTime(GameData::GamePlayTime);
    GameData::SetGameTotalTime(GameData::GameTime);
}
