/*
 * Assembles the analytics components under one object and takes the services down again. AddTo
 * makes sure services exist before it adds components, because their Start methods call them.
 */
#include "game/analytics/AnalyticsBoot.h"

#include "engine/analytics/AnalyticsServices.h"
#include "engine/core/GameObject.h"
#include "engine/files/Paths.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/analytics/AnalyticHelper.h"
#include "game/analytics/AnalyticsUserPropertySink.h"
#include "game/analytics/AppAnalyticsSdk.h"
#include "game/analytics/RevenueHelper.h"
#include "game/analytics/SocialSdkManager.h"

void AnalyticsBoot::AddTo(eng::GameObject* root) {
    if (!eng::AnalyticsServices::Installed()) eng::AnalyticsServices::InstallDesktop(eng::Paths::persistentDataPath());
    // Set before the components are added, so the core's user properties already have a receiver.
    IUserPropertySink::SetCurrent(std::make_shared<AnalyticsUserPropertySink>());
    eng::GameObject* analytics = eng::GameObject::Create("Analytics", root);
    analytics->AddComponent<AppAnalyticsSdk>();
    analytics->AddComponent<SocialSdkManager>();
    analytics->AddComponent<AnalyticHelper>();
    analytics->AddComponent<AnalyticDataHelper>();
    analytics->AddComponent<RevenueHelper>();
}

void AnalyticsBoot::Shutdown() {
    // The sink goes first, so that the core no longer forwards properties to services that are
    // stopping.
    IUserPropertySink::SetCurrent(nullptr);
    eng::AnalyticsServices::Shutdown();
}
