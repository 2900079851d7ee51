/*
 * Resets the process-wide state of the engine and the game in one fixed sequence. Network and
 * analytics go first, then ads, screens, tables, and the assets and resources beneath them, and
 * last the image hook, input and audio listener. Most services bring their own reset function; the
 * rest are plain hooks and values, set here to null or to a default.
 */
#include "tests/support/ProcessState.h"

#include "engine/adhost/DesktopAdHost.h"
#include "engine/analytics/AnalyticsServices.h"
#include "engine/assets/AddressableCatalogue.h"
#include "engine/audio/AudioSource.h"
#include "engine/host/JavaBridge.h"
#include "engine/input/Keyboard.h"
#include "engine/net/WebRequestPump.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "game/ads/ADBreakUtil.h"
#include "game/ads/AdLayer.h"
#include "game/ads/AdsEventExecutor.h"
#include "game/ads/AdsManager.h"
#include "game/ads/RewardAdEntry.h"
#include "game/ads/SdkCallback.h"
#include "game/analytics/AnalyticDataHelper.h"
#include "game/assets/AddressableUtil.h"
#include "game/assets/AtlasUtil.h"
#include "game/assets/GameResourceManager.h"
#include "game/assets/TemplateSpriteResolver.h"
#include "game/core/GameData.h"
#include "game/core/IAdsManager.h"
#include "game/core/IUserPropertySink.h"
#include "game/core/TimerUtil.h"
#include "game/core/VormelANRHandler.h"
#include "game/core/VormelGlobalFunc.h"
#include "game/resources/ResmgrNative.h"
#include "game/resources/ResourceManager.h"
#include "game/screens/ReviewUtils.h"
#include "game/tables/ABTestTable.h"
#include "game/tables/AdTable.h"
#include "game/tables/AndroidDataManager.h"
#include "game/tables/LanguagesTable.h"
#include "game/tables/ModListTable.h"
#include "game/tables/ModTable.h"
#include "game/tables/TagTable.h"
#include "game/ui/LayerManager.h"
#include "game/ui/TipWindow.h"

namespace testsupport {

// The order is part of the contract: the reset of a new service belongs before the resets of the
// services it still uses.
void ResetProcessState() {
    // Network first: a request still in flight would call back into the services below; the
    // analytics services flush through it.
    eng::WebRequestPump::Shutdown();
    eng::AnalyticsServices::Shutdown();

    // Ads: the manager and its bridges before the host they speak to.
    IAdsManager::SetCurrent(nullptr);
    // With null as the current sink, the next test does not reach one that an earlier test
    // installed.
    IUserPropertySink::SetCurrent(nullptr);
    AdsManager::ResetForTests();
    SdkCallback::ResetForTests();
    AdsEventExecutor::ResetForTests();
    RewardAdEntry::ResetForTests();
    ADBreakUtil::ResetForTests();
    // This hook and the reward handler below are set from outside, and a callable left in either
    // could refer to objects of a test that has already ended.
    AdLayer::bootStepDone = nullptr;
    VormelGlobalFunc::SetRewardAdHandler(nullptr);
    eng::DesktopAdHost::ResetForTests();
    eng::JavaBridge::ResetForTests();

    // Screens and their services.
    LayerManager::Reset();
    TipWindow::ResetForTests();
    ReviewUtils::ResetForTests();
    TimerUtil::ResetForTests();
    VormelANRHandler::ResetForTests();
    AnalyticDataHelper::ResetForTests();
    GameData::ResetForTests();

    // Tables, then the assets and resources they are read from.
    ModTable::ResetForTests();
    ModListTable::ResetForTests();
    TagTable::ResetForTests();
    AdTable::ResetForTests();
    ABTestTable::ResetForTests();
    AndroidDataManager::ResetForTests();
    LanguagesTable::ResetForTests();
    // From here the resets run from the sprite and atlas helpers, through the resource manager and
    // address lookup, to the catalogue and the resource classes at the bottom.
    TemplateSpriteResolver::ResetForTests();
    AtlasUtil::Reset();
    GameResourceManager::ResetForTests();
    AddressableUtil::ResetForTests();
    eng::AddressableCatalogue::ResetForTests();
    ResourceManager::ResetForTests();
    ResmgrNative::ResetForTests();

    // Clears the resolver shared by all images, so that images of the next test do not call one
    // set up by the last.
    eng::ui::Image::SetSpriteResolver(nullptr);
    eng::EventSystem::Reset();
    eng::Keyboard::Reset();
    // A test that ended paused or with a volume of 0 would otherwise leave the next one silent; 1
    // is full, unscaled volume.
    eng::AudioListener::SetPause(false);
    eng::AudioListener::SetVolume(1);
    eng::AudioListener::SetOutputVolume(1);
}

}  // namespace testsupport
