// The ad facade: the one entry point through which gameplay and menus ask for ads. Each accepted
// show request is a request value (AdRequests) that it opens and hands, through the loading-ad
// screen, to the network managers' chain of sources (AdChain); a rewarded request holds the
// caller's action. Only the facade pays rewards (when a source reports one earned) and shows the
// notice that no ad is available (when a request for a reward ends with none). Its analytics events are
// AdAnalyticsEvents' and its remote-configuration start-up (dependency check, analytics set-up, in-app defaults, fetch,
// activation and the diagnostic dump) is RemoteValuesStartup's, reached through the operations of their names here.
#pragma once

#include <functional>
#include <string>

#include "ads/AdRequests.h"
#include "ads/RemoteValuesStartup.h"
#include "platform/core/Engine.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/StaticHandle.h"
#include "sdk/Firebase.h"
#include "sdk/GameAnalyticsSdk.h"
#include "sdk/ServiceEvent.h"

namespace BrimCode::AdsManager {

class AdCallController : public engine::MonoBehaviour {
public:
    // Editor settings; the game never changes them at run time.
    bool isAdsBlock = false;                   // master block of the non-rewarded ads
    bool isOnlyAdmob = false;                  // serve everything through AdMob
    engine::Prefab androidAdmobManagerPrefab;  // made at wake when set
    engine::Prefab androidMaxManagerPrefab;    // made at wake when set
    int versionCode = 0;                       // source of RemoteConfigOffset

    // The registered facade, else the first found, else a new persistent "AdCallController".
    static AdCallController* Instance();
    static bool IsOnlyAdmob();
    // Raised once the dependency check has reported the dependencies available; every switch
    // read and every analytics call of the facade tests it first. Main thread only.
    static bool& FirebaseInitialized();
    // Hook that the app-open-after-interstitial component registers on.
    static sdk::ServiceEvent<>& CallAppOpenAfterInter();
    static std::string RemoteConfigOffset();

    // Requests of gameplay and menus. The reward action runs once, on the main thread, when a
    // network manager reports the reward earned, and never otherwise.
    static void ShowInter();
    static void ShowShuffleMaxInterAdmobStatic();
    static void ShowInterWithoutLoadingScreen();
    static void ShowStaticInter();
    static void ShowRewardedVideo(std::function<void()> result);
    static void ShowShuffleRewardedVideoInter(std::function<void()> result);
    static void ShowRewardedInter(std::function<void()> result);
    // The network managers' report: value true when the reward was earned.
    static void ActionVideo(bool value);
    static void ShowBanner();
    static void HideBanner();
    static void DebugLogs(const std::string& logs);
    static void FirebaseRegisterEvent(const std::string& name);
    // True while a rewarded request's action waits for its reward (tests, diagnostics).
    static bool HasPendingReward();

    void EnableCallingVideoAd();
    void FetchDataAsync();
    void Event(const std::string& name);
    void AdsEvent(const std::string& message);
    void AdsEvent(sdk::GAAdAction action, sdk::GAAdType adType, const std::string& adsdk, const std::string& placement);
    void CustomEvent(int progressionID);
    void DesignEvent(const std::string& message);
    void LevelEvents(int Id);

    sdk::DependencyStatus dependencyStatus() const { return _remoteValues.dependencyStatus(); }
    // Rounds of failed fetches since the last successful one (drives the restart delay).
    int failedFetchRounds() const { return _remoteValues.failedFetchRounds(); }
    // Seconds of real time before the chain restarts after the given failed round (1, 2, ...):
    // 2, 4, 8, ... capped at 300.
    static float RestartDelayForRound(int round);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void FirebaseInit();
    engine::Routine StartRoutine();
    engine::Routine LogRewardGrantedNextFrame();
    bool TakeLatch();
    engine::Routine ClearLatchAfter(float realSeconds);
    static AdRequestPtr OpenRequest(const char* format, const char* operation);
    static AdRequestPtr OpenRewardedRequest(const char* format, const char* operation, std::function<void()> result);
    static void PayReward(const AdRequestPtr& request, bool value);
    static void OnOutcome(const AdRequestPtr& request, AdOutcome outcome, AdReason reason);
    void ThroughLoadingScreen(std::function<void()> networkCall);
    void InstallLinks();

    static engine::StaticHandle<AdCallController> _instance;
    bool _isCalledAd = false;
    bool _isStaticInterShow = false;
    bool _isRewardedInterShuffle = false;
    RemoteValuesStartup _remoteValues{*this};
};

}  // namespace BrimCode::AdsManager
