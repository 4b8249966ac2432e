/*
 * Simulates the full-screen and banner ads of the MAX SDK, answering loads and shows with events
 * scheduled through the service hub. A full-screen ad passes from Load, which puts it in ready_,
 * to Show, which takes it out, opens a simulated ad screen and turns that screen's end and close
 * into reward and hidden events. Rates, networks and faults sit in sim_ and can change while the
 * simulator runs; random outcomes come from one seeded generator. The mutex m_ guards this state
 * and is not recursive, so helpers that lock it are called without it held, and events are invoked
 * after it is released.
 */
#include "sdk/SimulatedMax.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedAdScreen.h"
#include "sdk/SimulatorTrace.h"

namespace sdk {

using namespace engine;

namespace {

// The show rules of the network's SDK, in the order they are checked. Each refused show raises
// the display-failed event with the SDK's error and leaves a loaded ad loaded.
// Source: AppLovin MAX documentation, "Interstitial ads" / "Rewarded ads" (Android and iOS
// integration pages: load a new ad after each show; the MaxErrorCode reference: -23
// FULLSCREEN_AD_ALREADY_SHOWING, -24 FULLSCREEN_AD_NOT_READY, -5601 NO_ACTIVITY when no activity
// is in the foreground).
struct ShowRule {
    int code;
    const char* message;
};
constexpr ShowRule kAppInBackground{-5601, "app not in foreground"};
constexpr ShowRule kAlreadyShowing{-23, "another full-screen ad is on screen"};
// Shares its code with kNotReady, so only the message tells a second show of one ad from a show
// with nothing loaded.
constexpr ShowRule kAdReused{-24, "ad reused: this ad was already shown; load a new one"};
constexpr ShowRule kNotReady{-24, "Ad not ready"};
constexpr int kDisplayFailedCode = -4205;  // the network's own failure to display

// Without a current engine the app counts as being in the foreground.
bool AppInBackground() {
    Engine* e = Engine::TryCurrent();
    return e && e->applicationPaused();
}

}  // namespace

// The XOR with a fixed constant starts this generator from another value than the plain seed;
// equal seeds still give equal draws.
SimulatedMax::SimulatedMax(ServiceHub& hub, const MaxSimulation& sim, std::uint64_t seed)
    : hub_(hub), sim_(sim), scopes_("max"), rng_(seed ^ 0x9e3779b97f4a7c15ull) {}

// The draw lies in [0, 1), so a rate of 0 never succeeds and a rate of 1 always does. Each call
// advances rng_, so adding or removing one shifts all later outcomes of a seed.
bool SimulatedMax::Chance(double rate) {
    std::lock_guard<std::mutex> lock(m_);
    return std::uniform_real_distribution<double>(0.0, 1.0)(rng_) < rate;
}

// Weighted choice: u falls somewhere in the summed weights, and each network passed takes its
// weight off u. With weights 3 and 1 and u = 3.5, the first fails (3.5 < 3), u becomes 0.5, and
// the second is picked (0.5 < 1).
std::string SimulatedMax::PickNetwork() {
    std::lock_guard<std::mutex> lock(m_);
    if (sim_.networks.empty()) return "AppLovin";
    double total = 0;
    for (auto& n : sim_.networks) total += n.weight;
    double u = std::uniform_real_distribution<double>(0.0, total)(rng_);
    for (auto& n : sim_.networks) {
        if (u < n.weight) return n.name;
        u -= n.weight;
    }
    // Reached when rounding leaves u just past the last weight, or when the weights are all 0.
    return sim_.networks.back().name;
}

// Keeps only whether a key was given, not the key itself.
void SimulatedMax::SetSdkKey(const std::string& key) {
    std::lock_guard<std::mutex> lock(m_);
    keySet_ = !key.empty();
}

bool SimulatedMax::sdkKeySet() const {
    std::lock_guard<std::mutex> lock(m_);
    return keySet_;
}

void SimulatedMax::SetVerboseLogging(bool) {}

void SimulatedMax::InitializeSdk() {
    // Delivered on the main thread even when the faults move ad callbacks to a worker thread.
    hub_.Schedule(sim_.initLatency, Delivery::MainThread, [this] {
        {
            std::lock_guard<std::mutex> lock(m_);
            // Set before the event, so a handler that asks IsInitialized() gets true; the lock
            // ends first because that call takes it again.
            initialized_ = true;
        }
        OnSdkInitializedEvent.Invoke(MaxSdkConfiguration{true});
    });
}

bool SimulatedMax::IsInitialized() const {
    std::lock_guard<std::mutex> lock(m_);
    return initialized_;
}

Delivery SimulatedMax::delivery() const { return DeliveryFor(faults()); }

Delivery SimulatedMax::DeliveryFor(const AdmobFaults& f) {
    return f.callbacksOffMainThread ? Delivery::WorkerThread : Delivery::MainThread;
}

// Uses the general faults as they stand at the time of the call; the overload below uses a set the
// caller has already read.
void SimulatedMax::Raise(double delaySeconds, std::function<void()> fn) {
    hub_.Schedule(delaySeconds, delivery(), std::move(fn));
}

void SimulatedMax::Raise(const AdmobFaults& f, double delaySeconds, std::function<void()> fn) {
    hub_.Schedule(delaySeconds, DeliveryFor(f), std::move(fn));
}

// Load and Show call this once and carry the copy into their callbacks, so a later SetFaults does
// not change an ad operation already under way.
AdmobFaults SimulatedMax::FaultsFor(const std::string& format, const std::string& unitId) const {
    return scopes_.For(faults(), format, unitId);
}

// Decides the outcome at once and delivers it after the latency. The callback holds this and a
// reference to ev, so both must outlive the scheduled work.
void SimulatedMax::Load(MaxFullScreenEvents& ev, const char* format, const char* formatName,
                        const std::string& unitId) {
    AdFormatSimulation f;
    const AdmobFaults faults = FaultsFor(format, unitId);
    {
        std::lock_guard<std::mutex> lock(m_);
        f = sim_.Format(format);
    }
    // A negative latency in the faults means no override; 0 is a real value and completes the load
    // without delay.
    if (faults.loadLatency >= 0) f.loadLatency = faults.loadLatency;
    // The draw comes before the noFill test, so it is used up even when the fault forces a
    // failure. The network is drawn only for a fill.
    const bool fill = Chance(f.fillRate) && !faults.noFill;
    std::string network = fill ? PickNetwork() : "";
    MaxAdInfo info{unitId, formatName, network, "", f.revenueUsd};
    // The ad counts as loaded from the moment its load completes, whichever thread hears of it.
    const double loadedAt = Time::realtimeSinceStartup() + f.loadLatency;
    Raise(faults, f.loadLatency, [this, &ev, unitId, fill, info, loadedAt] {
        if (!fill) {
            ev.OnAdLoadFailedEvent.Invoke(unitId, MaxErrorInfo{204, "No Fill"});
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_);
            // A further load of the same unit replaces the ad held. Clearing shown_ here and
            // filling it in Show keeps a unit out of both sets at once; after a failed load the
            // unit stays in shown_, and a show is still refused as reused.
            ready_[unitId] = LoadedAd{info, loadedAt};
            shown_.erase(unitId);
        }
        ev.OnAdLoadedEvent.Invoke(unitId, info);
    });
}

// Runs in three stages: the show rules, the simulated display failure, then the ad screen. Only a
// refusal by the rules leaves a loaded ad in place.
void SimulatedMax::Show(MaxFullScreenEvents& ev, const char* format, const char* formatName, const std::string& unitId,
                        const std::string& placement, bool rewarded) {
    MaxAdInfo info;
    AdFormatSimulation f;
    const AdmobFaults faults = FaultsFor(format, unitId);
    double holdSeconds = 0;
    const double now = Time::realtimeSinceStartup();
    double loadedAt = now;
    const ShowRule* refused = nullptr;
    {
        // Checking the rules and taking the ad happen under one lock, so two shows cannot both get
        // the same loaded ad.
        std::lock_guard<std::mutex> lock(m_);
        f = sim_.Format(format);
        holdSeconds = sim_.rewardHoldSeconds;
        auto it = ready_.find(unitId);
        if (AppInBackground())
            refused = &kAppInBackground;
        else if (onScreen_ || SimulatedAdScreen::Current())  // the first network's ad counts too
            refused = &kAlreadyShowing;
        else if (it == ready_.end())
            refused = shown_.count(unitId) ? &kAdReused : &kNotReady;
        else {
            info = it->second.info;
            loadedAt = it->second.loadedAt;
            // The ad is spent before the display failure is decided below, so a failed display
            // also needs a new load.
            ready_.erase(it);
            shown_.insert(unitId);
        }
    }
    // Filled in for refused shows too, where info is otherwise blank, so the failure event still
    // names unit, format and placement.
    info.AdUnitIdentifier = unitId;
    info.AdFormat = formatName;
    info.Placement = placement;
    if (refused) {
        Trace::Write("ad_sdk", {{"sdk", "max"},
                                {"event", "show refused"},
                                {"format", formatName},
                                {"unit", unitId},
                                {"placement", placement},
                                {"error", refused->message}});
        MaxErrorInfo err{refused->code, refused->message};
        Raise(faults, 0, [&ev, unitId, err, info] { ev.OnAdDisplayFailedEvent.Invoke(unitId, err, info); });
        return;
    }
    // With failToShow set, the rate is not drawn.
    if (faults.failToShow || Chance(f.showFailureRate)) {
        MaxErrorInfo err{kDisplayFailedCode, "Simulated display failure"};
        Raise(faults, 0, [&ev, unitId, err, info] { ev.OnAdDisplayFailedEvent.Invoke(unitId, err, info); });
        return;
    }
    // Past its validity the ad still plays, but the network pays nothing for the impression.
    const double age = now - loadedAt;
    // The limit itself still counts as valid: with a validity of 3600 s, an ad loaded at 12 s pays
    // at 3612 s but not at 3613 s.
    const bool stale = age > f.validitySeconds;
    // Interstitials skip the draw and never earn.
    const bool earns = rewarded && Chance(f.rewardRate);
    Trace::Write("ad_sdk", {{"sdk", "max"},
                            {"event", "impression"},
                            {"format", formatName},
                            {"unit", unitId},
                            {"placement", placement},
                            {"network", info.NetworkName},
                            {"stale", stale},
                            {"ageSeconds", age}});
    {
        std::lock_guard<std::mutex> lock(m_);
        // From here until onClose runs, further full-screen shows are refused as already showing.
        onScreen_ = true;
    }
    // Both events share one callback, so the revenue always follows the display.
    Raise(faults, 0, [&ev, unitId, info, stale] {
        ev.OnAdDisplayedEvent.Invoke(unitId, info);
        if (!stale) ev.OnAdRevenuePaidEvent.Invoke(unitId, info);
    });
    // The ad is a screen like the first network's, with the serving network's name. At the end of
    // the watch time the reward comes (or not) as the faults say; an ad closed before it earns
    // nothing.
    auto reward = [this, &ev, unitId, info, faults] {
        Raise(faults, 0, [&ev, unitId, info] {
            ev.OnAdReceivedRewardEvent.Invoke(unitId, MaxReward{"coins", 1}, info);
        });
    };
    // "once" and "twice" pay at the end of the watch time, "afterClose" pays on closing, and other
    // values pay nothing. An unearned reward overrides the fault with "never".
    const std::string mode = earns ? faults.reward : "never";
    SimulatedAdScreen::Play play;
    play.network = info.NetworkName;
    play.format = format;
    play.watchSeconds = f.watchSeconds;
    play.holdSeconds = rewarded ? holdSeconds : 0;
    play.rewarded = rewarded;
    play.reward = "1 coins";  // what the reward below pays
    play.onEnd = [mode, reward] {
        if (mode == "once" || mode == "twice") reward();
        if (mode == "twice") reward();
    };
    // Takes m_ itself, so the screen must not be closed by code that holds it.
    play.onClose = [this, &ev, unitId, info, faults, mode, reward](bool watchedToEnd) {
        {
            std::lock_guard<std::mutex> lock(m_);
            // Cleared before the hidden event is scheduled, so a handler that shows the next ad is
            // not refused because of this flag.
            onScreen_ = false;
        }
        Raise(faults, 0, [&ev, unitId, info] { ev.OnAdHiddenEvent.Invoke(unitId, info); });
        // Scheduled after the hidden event, and only when the ad was watched to its end.
        if (watchedToEnd && mode == "afterClose") reward();
    };
    SimulatedAdScreen* screen = SimulatedAdScreen::Open(std::move(play));
    // Closes the screen within the same call that opened it.
    if (faults.closeEarly) screen->Close();
}

void SimulatedMax::LoadInterstitial(const std::string& unitId) { Load(Interstitial, "interstitial", "INTER", unitId); }
void SimulatedMax::LoadRewardedAd(const std::string& unitId) { Load(Rewarded, "rewarded", "REWARDED", unitId); }

// Both formats share ready_, keyed by unit alone, so the stored format decides whose ad it is. Age
// plays no part: an ad past its validity is still ready.
bool SimulatedMax::IsInterstitialReady(const std::string& unitId) const {
    std::lock_guard<std::mutex> lock(m_);
    auto it = ready_.find(unitId);
    return it != ready_.end() && it->second.info.AdFormat == "INTER";
}

bool SimulatedMax::IsRewardedAdReady(const std::string& unitId) const {
    std::lock_guard<std::mutex> lock(m_);
    auto it = ready_.find(unitId);
    return it != ready_.end() && it->second.info.AdFormat == "REWARDED";
}

void SimulatedMax::ShowInterstitial(const std::string& unitId, const std::string& placement) {
    Show(Interstitial, "interstitial", "INTER", unitId, placement, false);
}

void SimulatedMax::ShowRewardedAd(const std::string& unitId, const std::string& placement) {
    Show(Rewarded, "rewarded", "REWARDED", unitId, placement, true);
}

// Creates the banner and starts its load in one step. Showing is separate: the banner appears once
// ShowBanner was called and the load has filled, in either order.
void SimulatedMax::CreateBanner(const std::string& unitId, MaxBannerPosition position) {
    SimulatedBannerScreen::Ensure();
    AdFormatSimulation f;
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_);
        // Identifies this creation. If a banner made as 1 is destroyed and made again as 2, the
        // first load returns carrying 1, finds 2 and stops.
        generation = ++bannerGeneration_;
        BannerState b;
        b.position = position;
        b.generation = generation;
        // Replaces the whole state, so extras and background set before a second creation are
        // lost.
        banners_[unitId] = b;
        f = sim_.Format("banner");
    }
    // Drawn outside the lock, since Chance and PickNetwork take m_ themselves.
    bool fill = Chance(f.fillRate);
    std::string network = fill ? PickNetwork() : "";
    MaxAdInfo info{unitId, "BANNER", network, "", f.revenueUsd};
    Raise(f.loadLatency, [this, unitId, fill, info, generation] {
        {
            std::lock_guard<std::mutex> lock(m_);
            auto it = banners_.find(unitId);
            // Destroyed meanwhile, or destroyed and made anew: the old banner's load is over.
            if (it == banners_.end() || it->second.generation != generation) return;
            it->second.loaded = fill;
            it->second.network = info.NetworkName;
        }
        if (!fill) {
            Banner.OnAdLoadFailedEvent.Invoke(unitId, MaxErrorInfo{204, "No Fill"});
            return;
        }
        Banner.OnAdLoadedEvent.Invoke(unitId, info);
        // Paid as soon as the banner loads, whether or not it is visible yet.
        Banner.OnAdRevenuePaidEvent.Invoke(unitId, info);
    });
}

void SimulatedMax::SetBannerExtraParameter(const std::string& unitId, const std::string& key,
                                           const std::string& value) {
    std::lock_guard<std::mutex> lock(m_);
    // An unknown unit gets an entry here, but CreateBanner overwrites it, so parameters must be
    // set after creation to last.
    banners_[unitId].extras[key] = value;
}

void SimulatedMax::SetBannerBackgroundColor(const std::string& unitId, MaxColor color) {
    std::lock_guard<std::mutex> lock(m_);
    banners_[unitId].background = color;
}

// May come before the load completes; for a unit without an entry it does nothing.
void SimulatedMax::ShowBanner(const std::string& unitId) {
    std::lock_guard<std::mutex> lock(m_);
    if (auto it = banners_.find(unitId); it != banners_.end()) it->second.visible = true;
}

void SimulatedMax::HideBanner(const std::string& unitId) {
    std::lock_guard<std::mutex> lock(m_);
    if (auto it = banners_.find(unitId); it != banners_.end()) it->second.visible = false;
}

// Drops the extras and colour too. A load still pending finds no entry and raises no event.
void SimulatedMax::DestroyBanner(const std::string& unitId) {
    std::lock_guard<std::mutex> lock(m_);
    banners_.erase(unitId);
}

bool SimulatedMax::BannerVisible(const std::string& unitId) const {
    std::lock_guard<std::mutex> lock(m_);
    auto it = banners_.find(unitId);
    return it != banners_.end() && it->second.visible && it->second.loaded;
}

// An unknown unit and a parameter never set both give an empty string.
std::string SimulatedMax::BannerExtraParameter(const std::string& unitId, const std::string& key) const {
    std::lock_guard<std::mutex> lock(m_);
    auto it = banners_.find(unitId);
    if (it == banners_.end()) return {};
    auto e = it->second.extras.find(key);
    return e == it->second.extras.end() ? std::string{} : e->second;
}

// Only records that the debugger was asked for; mediationDebuggerShown() reports it.
void SimulatedMax::ShowMediationDebugger() {
    std::lock_guard<std::mutex> lock(m_);
    debugger_ = true;
}

// Covers this network's ads only, while Show also refuses when another ad screen is open.
bool SimulatedMax::fullScreenAdOnScreen() const {
    std::lock_guard<std::mutex> lock(m_);
    return onScreen_;
}

bool SimulatedMax::mediationDebuggerShown() const {
    std::lock_guard<std::mutex> lock(m_);
    return debugger_;
}

// Show reads the format afresh, so new failure rates, validity and reward rates reach ads already
// loaded. Their revenue was fixed at load time.
void SimulatedMax::SetFormat(const std::string& format, const AdFormatSimulation& f) {
    {
        std::lock_guard<std::mutex> lock(m_);
        sim_.formats[format] = f;
    }
    SimulatorTrace::Format("max", format, f);
}

AdFormatSimulation SimulatedMax::Format(const std::string& format) const {
    std::lock_guard<std::mutex> lock(m_);
    return sim_.Format(format);
}

// Affects later picks only; loaded ads keep the network they were given. An empty list makes
// PickNetwork fall back to its fixed name.
void SimulatedMax::SetNetworks(std::vector<ServingNetwork> networks) {
    std::lock_guard<std::mutex> lock(m_);
    sim_.networks = std::move(networks);
}

// Returns a copy, so callers can read it without the lock.
AdmobFaults SimulatedMax::faults() const {
    std::lock_guard<std::mutex> lock(m_);
    return sim_.faults;
}

void SimulatedMax::SetFaults(const AdmobFaults& f) {
    {
        std::lock_guard<std::mutex> lock(m_);
        sim_.faults = f;
    }
    SimulatorTrace::Faults("max", f);
}

// Appends to out without clearing it.
void SimulatedMax::ShownBanners(std::vector<BannerOnScreen>& out) const {
    std::lock_guard<std::mutex> lock(m_);
    for (auto& [unit, state] : banners_) {
        if (!state.visible || !state.loaded) continue;
        BannerOnScreen b;
        b.name = "MaxBanner";
        b.network = state.network;
        b.width = 0;  // adaptive: the whole width
        // Anchors are fractions of the screen: x runs from 0 at the left to 1 at the right, y from
        // 0 at the bottom to 1 at the top. TopRight is therefore (1, 1) and BottomCenter (0.5, 0).
        switch (state.position) {
            case MaxBannerPosition::TopLeft:
                b.anchorX = 0;
                b.anchorY = 1;
                break;
            case MaxBannerPosition::TopCenter:
                b.anchorX = 0.5f;
                b.anchorY = 1;
                break;
            case MaxBannerPosition::TopRight:
                b.anchorX = 1;
                b.anchorY = 1;
                break;
            case MaxBannerPosition::Centered:
                b.anchorX = 0.5f;
                b.anchorY = 0.5f;
                break;
            case MaxBannerPosition::CenterLeft:
                b.anchorX = 0;
                b.anchorY = 0.5f;
                break;
            case MaxBannerPosition::CenterRight:
                b.anchorX = 1;
                b.anchorY = 0.5f;
                break;
            case MaxBannerPosition::BottomLeft:
                b.anchorX = 0;
                b.anchorY = 0;
                break;
            case MaxBannerPosition::BottomCenter:
                b.anchorX = 0.5f;
                b.anchorY = 0;
                break;
            case MaxBannerPosition::BottomRight:
                b.anchorX = 1;
                b.anchorY = 0;
                break;
        }
        out.push_back(b);
    }
}

// Empty for an unknown unit, and after a load without fill.
std::string SimulatedMax::BannerNetwork(const std::string& unitId) const {
    std::lock_guard<std::mutex> lock(m_);
    auto it = banners_.find(unitId);
    return it == banners_.end() ? std::string{} : it->second.network;
}

// Applies one scripted step and returns an empty string on success or a message saying why it was
// not applied. Keys other than the three handled first are read as faults.
std::string SimulatedMax::Script(const std::string& key, const std::string& jsonValue) {
    if (key == "closeNow" || key == "watchToEnd") {
        SimulatedAdScreen* screen = SimulatedAdScreen::Current();
        if (!screen) return key == "closeNow" ? "no ad on screen to close" : "no ad on screen to watch";
        if (key == "closeNow")
            screen->Close();
        else
            screen->WatchToEnd();
        return "";
    }
    if (key == "servedBy") {
        // Checks the quotes by hand and leaves escapes as written. The least accepted is one
        // character in quotes: "A" has size 3 and gives A, while an empty name has size 2 and is
        // refused.
        if (jsonValue.size() < 3 || jsonValue.front() != '"' || jsonValue.back() != '"')
            return "servedBy takes the name of a network";
        // As the only entry, this network is picked for every later fill until the list changes.
        SetNetworks({ServingNetwork{jsonValue.substr(1, jsonValue.size() - 2), 1}});
        return "";
    }
    AdmobFaults f = faults();
    // A single fault is wrapped into an object: key noFill with value true becomes
    // {"noFill":true}. The key "faults" passes a whole object as it is.
    const std::string text = key == "faults" ? jsonValue : "{\"" + key + "\":" + jsonValue + "}";
    std::string err = ReadAdmobFaults(text, f);
    // Reading works on a copy, so a value that gives an error leaves the current faults untouched.
    if (err.empty()) SetFaults(f);
    return err;
}

}  // namespace sdk
