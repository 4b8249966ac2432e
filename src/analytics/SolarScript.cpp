/*
 * Starts the attribution service from a coroutine and turns its results into log lines and stored
 * preferences. Awake settles which instance owns the handle, Start lets only that one run Wait,
 * and Wait initialises the service before it sends "app_start". Results from the service are
 * passed through MainThreadDispatcher before they touch the log or the preferences. The static
 * report methods need no component and go straight to the service.
 */
#include "analytics/SolarScript.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "platform/core/Debug.h"
#include "platform/core/PerRun.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "sdk/ServiceHub.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"
#include "services/PrefKeys.h"

namespace BrimCode::SolarEnginAnalytic {

using namespace engine;
using namespace sdk;
using BrimCode::MethodDispatcher::MainThreadDispatcher;

namespace {

std::string Lower(std::string s) {
    // Taking the character as unsigned char matters: tolower is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string Format1(std::string text, const std::string& value) {
    auto at = text.find("{0}");
    if (at != std::string::npos) text.replace(at, 3, value);
    return text;
}

}  // namespace

void SolarScript::Awake() {
    // Only the component is removed from a duplicate, not its object. Returning here also keeps
    // the duplicate from replacing the registered instance.
    if (SolarScript* first = _instance.Get(); first && first != this) {
        Destroy(this);
        return;
    }
    _instance.Register(this);
    DontDestroyOnLoad(&gameObject());
}

void SolarScript::Start() {
    // A duplicate is not the registered instance, so it starts no second initialisation even if
    // its Start still runs.
    if (_instance.Get() == this) StartCoroutine(Wait());
}

void SolarScript::OnDestroy() { _instance.Unregister(this); }

Routine SolarScript::Wait() {
    co_await NextFrame{};
    // A standard exception from the initialisation is logged and goes no further, so the coroutine
    // carries on to its timer and the "app_start" event.
    try {
        Initilize_Solar_SDK();
    } catch (const std::exception& e) {
        Debug::LogError(std::string("SolarEngine initialisation failed: ") + e.what());
    }
    co_await WaitForSeconds(3.0f);
    ServiceHub::Get().solarEngine().EventStart("app_start");
}

void SolarScript::Initilize_Solar_SDK() {
    Debug::Log(" <color=yellow> SolarEngine Init Start </color>");
    ServiceHub& hub = ServiceHub::Get();
    // A key set in the scene wins over the one from the build settings. The chosen key is kept in
    // appKey, since both PreInitSeSDK and Initialize need it.
    if (appKey.empty()) appKey = hub.build().solarEngineAppKey;
    SolarEngineSdk& se = hub.solarEngine();
    se.PreInitSeSDK(appKey);
    SEConfig config;
    config.isDebugModel = isDebugModel;
    config.logEnabled = logEnabled;
    // The result arrives on the service's thread, possibly after this run has ended.
    std::weak_ptr<const void> run = CurrentRunToken();
    // The run token is tested inside the queued call, not when the result arrives, because the run
    // can end while the call waits in the queue. HandleAttribution is static, so the token is
    // enough and the component need not exist.
    config.attributionCallback = [run](int code, const std::optional<SEAttribution>& attribution) {
        MainThreadDispatcher::ExecuteOnMainThread([run, code, attribution] {
            if (!run.expired()) HandleAttribution(code, attribution);
        });
    };
    Ref<SolarScript> self(this);
    // This handler is a member function, so the guard is a reference to the component instead of
    // the run token.
    config.initCompletedCallback = [self](int code) {
        MainThreadDispatcher::ExecuteOnMainThread([self, code] {
            if (self) self->OnInitCallback(code);
        });
    };
    se.Initialize(appKey, config);
}

void SolarScript::OnInitCallback(int code) {
    Debug::Log(Format1(" <color=green> SolarEngin - OnInitCallback. => _{0} </color>", std::to_string(code)));
}

void SolarScript::AttributionCallback(int code, const std::optional<SEAttribution>& attribution) {
    // The preference store and the log belong to the main thread.
    if (ServiceHub::IsMainThread()) {
        HandleAttribution(code, attribution);
        return;
    }
    MainThreadDispatcher::ExecuteOnMainThread([code, attribution] { HandleAttribution(code, attribution); });
}

// Matches anywhere in the name and tests "mintegral" first, so a name holding both words counts as
// "mintegral". For example, "Mintegral_Int" gives "mintegral", and "Partner_A" matches neither and
// gives "partner_a".
std::string SolarScript::ClassifyChannel(const std::string& channelName) {
    std::string c = Lower(channelName);
    if (c.find("mintegral") != std::string::npos) return "mintegral";
    if (c.find("organic") != std::string::npos) return "organic";
    return c;
}

// There are three outcomes. A non-zero code or an absent result stores nothing, a result without
// "channel_name" stores "Unknown" under AttributionSource, and a named channel stores its
// classification under UserTypeString. The two keys are separate, and writing one leaves the other
// as it was.
void SolarScript::HandleAttribution(int code, const std::optional<SEAttribution>& attribution) {
    Debug::Log(Format1("<SolarEngin> Attribution Callback: code={0}", std::to_string(code)));
    if (code != 0 || !attribution) {
        Debug::Log("<color=red>SolarEngine Attribution Failed or Empty</color>");
        return;
    }
    Debug::Log(" <color=green> <SolarEngin> Attribution Data Success </color>");
    for (auto& [key, value] : *attribution) Debug::Log("<color=cyan> <SolarEngin>  " + key + "</color> : " + value);
    auto channel = attribution->find("channel_name");
    if (channel == attribution->end()) {
        Debug::Log("<color=orange> <SolarEngin> No Source Found — Possibly Organic</color>");
        PlayerPrefs::SetString(PrefKeys::AttributionSource, "Unknown");
        return;
    }
    std::string kind = ClassifyChannel(channel->second);
    if (kind == "mintegral")
        Debug::Log("<color=green> <SolarEngin> Non-Organic User (Came from Mintegral)</color>");
    else if (kind == "organic")
        Debug::Log("<color=yellow> <SolarEngin> Organic User</color>");
    else
        Debug::Log("<color=gray> <SolarEngin> Other Source: " + kind + "</color>");
    PlayerPrefs::SetString(PrefKeys::UserTypeString, kind);
}

void SolarScript::ReportImpression(const ImpressionAttributes& impressionAttributes) {
    SolarEngineSdk& se = ServiceHub::Get().solarEngine();
    se.TrackAdImpression(impressionAttributes);
    se.TrackCustomEvent("trackAdImpression", {{"ecpm", impressionAttributes.ecpm},
                                              {"ad_platform", impressionAttributes.adNetworkPlatform},
                                              {"mediation_platform", impressionAttributes.mediationPlatform}});
}

// Unlike the other overload, this one sends the impression alone, without the "trackAdImpression"
// custom event.
void SolarScript::ReportImpression(const std::string& adId, double paidValue) {
    ImpressionAttributes i;
    i.adNetworkPlatform = "Admob";
    i.adNetworkADID = adId;
    i.ecpm = paidValue;
    i.currencyType = "USD";
    ServiceHub::Get().solarEngine().TrackAdImpression(i);
}

void SolarScript::ReportCustomEventWithData(const std::string& eventName, const AnalyticsParameters& customEvents) {
    ServiceHub::Get().solarEngine().TrackCustomEvent(eventName, customEvents);
}

// The event carries one parameter, keyed by its own name and holding a null value.
void SolarScript::ReportCustomEvent(const std::string& eventName) {
    ServiceHub::Get().solarEngine().TrackCustomEvent(eventName, {{eventName, nullptr}});
}

}  // namespace BrimCode::SolarEnginAnalytic
