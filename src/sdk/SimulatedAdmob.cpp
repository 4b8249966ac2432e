/*
 * Plays the part of the AdMob network without sending a request: outcomes come from the simulation
 * settings, the faults and seeded random draws. A full-screen load settles its fill and latency at
 * once and hands the ad over later through the service hub; showing that ad opens a
 * SimulatedAdScreen, whose hooks turn into the ad's events and rewards. Banners and the consent
 * form follow the same pattern of deciding first and calling back after a delay. The settings,
 * counters, random streams and banner list are guarded by the simulator's mutex. Ads, banners and
 * forms keep a plain reference to the simulator, so it must outlive them and their pending
 * callbacks.
 */
#include "sdk/SimulatedAdmob.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedAdScreen.h"
#include "sdk/SimulatedMax.h"
#include "sdk/SimulatorTrace.h"

namespace sdk {

using namespace engine;

// These names are also keys: the same text selects the format's settings, its random stream and
// its faults, so a changed spelling would silently detach all three.
const char* ToString(AdFormat f) {
    switch (f) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::RewardedInterstitial:
            return "rewardedInterstitial";
        case AdFormat::AppOpen:
            return "appOpen";
    }
    return "interstitial";
}

const char* ToString(AppState s) { return s == AppState::Foreground ? "Foreground" : "Background"; }

namespace {

// Text that matches none of the three names, a misspelt one included, counts as obtained.
ConsentStatus ParseConsent(const std::string& s) {
    if (s == "required") return ConsentStatus::Required;
    if (s == "notRequired") return ConsentStatus::NotRequired;
    if (s == "unknown") return ConsentStatus::Unknown;
    return ConsentStatus::Obtained;
}

// US dollars to millionths: 0.002 becomes 2000. Rounding matters because a product such as 0.002 *
// 1e6 may land just below the whole number, and a plain cast would then lose one.
std::int64_t Micros(double usd) { return static_cast<std::int64_t>(std::llround(usd * 1e6)); }

// The show rules of the network's SDK, checked in this order; a refused show raises the
// failed-to-show event with the SDK's error. An ad shown once is used up.
// Source: Google Mobile Ads SDK documentation, "Interstitial ads" / "Rewarded ads" / "App open
// ads" (an ad object shows once; app open ads expire after four hours) and the
// FullScreenContentCallback error codes (ERROR_CODE_AD_REUSED 1, ERROR_CODE_APP_NOT_FOREGROUND 3).
struct ShowRule {
    int code;
    const char* message;
};
constexpr ShowRule kAdReused{1, "ad reused: the ad has already been shown"};
constexpr ShowRule kAppInBackground{3, "app not in foreground"};
constexpr ShowRule kAlreadyShowing{0, "another full-screen ad is on screen"};

// One loaded ad, good for a single show. It must be owned by a shared_ptr: Show takes
// shared_from_this so that the ad outlives the game's own reference until its last event is
// delivered. The settings are a copy made at load, so a later SetFormat does not alter an ad
// already loaded.
class SimFullScreenAd final : public FullScreenAd, public std::enable_shared_from_this<SimFullScreenAd> {
public:
    // Made when the load is asked for; the ad counts as loaded once the load's latency is over.
    SimFullScreenAd(SimulatedAdmob& sdk, AdFormat f, std::string unit, AdFormatSimulation sim)
        : sdk_(sdk),
          format_(f),
          unit_(std::move(unit)),
          sim_(sim),
          loadedAt_(Time::realtimeSinceStartup() + sim.loadLatency) {}
    AdFormat format() const override { return format_; }
    const std::string& unitId() const override { return unit_; }
    // Tells only whether the ad is unused and not destroyed. Show can still refuse it while the
    // game is paused or another ad is up, and a stale ad also answers true.
    bool CanShowAd() const override {
        std::lock_guard<std::mutex> lock(m_);
        return !shown_ && !destroyed_;
    }
    // Without a reward callback the show counts as not rewarded, whatever the format: no reward
    // chance is drawn and the screen has no reward moment.
    void Show() override { Show(nullptr); }
    // Called by the game on the main thread. The ad becomes a screen (SimulatedAdScreen); its
    // events go out on the thread the network raises them on, in the order they happen.
    void Show(std::function<void(AdReward)> onReward) override {
        auto self = shared_from_this();
        // One copy of the faults serves the whole show, so a scenario step that changes them while
        // the ad is on screen affects the next show and not this one.
        const AdmobFaults faults = sdk_.FaultsFor(ToString(format_), unit_);
        const ShowRule* refused = nullptr;
        {
            // The checks and the setting of shown_ share one lock, so two calls cannot both use up
            // the ad. Events are raised after the lock is released.
            std::lock_guard<std::mutex> lock(m_);
            // A destroyed ad ends here with no event, not even the failed-to-show one.
            if (destroyed_) return;
            Engine* e = Engine::TryCurrent();
            if (shown_)
                refused = &kAdReused;
            else if (e && e->applicationPaused())
                refused = &kAppInBackground;
            else if (SimulatedAdScreen::Current() || sdk_.hub().maxSimulator().fullScreenAdOnScreen())
                refused = &kAlreadyShowing;
            else
                shown_ = true;
        }
        // A refusal for background or for another ad leaves shown_ false, so the same ad can be
        // shown later; only the reuse refusal is final.
        if (refused) {
            Trace::Write("ad_sdk", {{"sdk", "admob"},
                                    {"event", "show refused"},
                                    {"format", ToString(format_)},
                                    {"unit", unit_},
                                    {"error", refused->message}});
            AdError err{refused->code, refused->message};
            sdk_.Raise(faults, [self, err] { self->OnAdFullScreenContentFailed.Invoke(err); });
            return;
        }
        // The ad is already marked as shown, so a simulated failure uses it up and a retry is
        // refused as reused. When failToShow is set, the draw is skipped and the format's random
        // stream does not advance.
        if (faults.failToShow || sdk_.Chance(ToString(format_), sim_.showFailureRate)) {
            sdk_.Raise(faults, [self] {
                self->OnAdFullScreenContentFailed.Invoke(AdError{1, "Simulated show failure."});
            });
            return;
        }
        const bool rewarded = static_cast<bool>(onReward);
        // Drawn only for rewarded shows, from the same stream as the fill and show-failure draws.
        // Adding, removing or reordering a draw shifts every later outcome of that format for a
        // given seed.
        const bool earns = rewarded && sdk_.Chance(ToString(format_), sim_.rewardRate);
        AdValue paid{Micros(sim_.revenueUsd), "USD", 1};
        // Past its validity the ad still plays, but the network pays nothing for it.
        const double age = Time::realtimeSinceStartup() - loadedAt_;
        // With a validity of 3600, an ad loaded at second 10 is still paid at 3610 and unpaid
        // after that. The value is compared as it stands, so a default that 0 stands for must be
        // filled in before the ad is made.
        const bool stale = age > sim_.validitySeconds;
        Trace::Write("ad_sdk", {{"sdk", "admob"},
                                {"event", "impression"},
                                {"format", ToString(format_)},
                                {"unit", unit_},
                                {"stale", stale},
                                {"ageSeconds", age}});
        // Opened, impression and paid travel in one delivery, which fixes their order. A stale ad
        // raises the first two without the third.
        sdk_.Raise(faults, [self, paid, stale] {
            self->OnAdFullScreenContentOpened.Invoke();
            self->OnAdImpressionRecorded.Invoke();
            if (!stale) self->OnAdPaid.Invoke(paid);
        });
        SimulatedAdmob* sdk = &sdk_;
        // Each call raises one reward event. onReward is not checked here: the mode below is
        // "never" unless a callback was given, so an empty one is not reached.
        auto reward = [sdk, faults, onReward] { sdk->Raise(faults, [onReward] { onReward(AdReward{"coins", 1}); }); };
        SimulatedAdScreen::Play play;
        play.network = "Google AdMob";
        play.format = ToString(format_);
        play.watchSeconds = sim_.watchSeconds;
        play.holdSeconds = sdk_.rewardHoldSeconds();
        play.rewarded = rewarded;
        play.reward = "1 coins";  // what the reward below pays
        // At the end of the watch time the reward comes (or not) as the faults say; an ad closed
        // before it (the player's close button, or closeEarly) earns nothing.
        const std::string mode = earns ? faults.reward : "never";
        // Runs when the watch time ends, before the close hook, so these rewards are raised ahead
        // of the closed event. "twice" passes both lines and raises two separate events.
        play.onEnd = [mode, reward] {
            if (mode == "once" || mode == "twice") reward();
            if (mode == "twice") reward();
        };
        // The close is raised first, so "afterClose" delivers its reward behind it. Leaving before
        // the end passes false and earns nothing. Holding self keeps the ad alive while its screen
        // is up.
        play.onClose = [sdk, self, faults, mode, reward](bool watchedToEnd) {
            sdk->Raise(faults, [self] { self->OnAdFullScreenContentClosed.Invoke(); });
            if (watchedToEnd && mode == "afterClose") reward();
        };
        SimulatedAdScreen* screen = SimulatedAdScreen::Open(std::move(play));
        // Close comes before the watch time has ended, so onEnd does not run and onClose gets
        // false: the game sees opened, then closed, and no reward in any mode.
        if (faults.closeEarly) screen->Close();
    }
    // Only blocks later shows. An ad already on screen plays on and still raises its events.
    void Destroy() override {
        std::lock_guard<std::mutex> lock(m_);
        destroyed_ = true;
    }
    std::string GetResponseInfo() const override { return "{simulated " + std::string(ToString(format_)) + "}"; }

private:
    SimulatedAdmob& sdk_;
    AdFormat format_;
    std::string unit_;
    AdFormatSimulation sim_;
    mutable std::mutex m_;
    double loadedAt_;  // engine real time
    bool shown_ = false;
    bool destroyed_ = false;
};

// A banner that can be loaded again and again. Like the full-screen ad it must live in a
// shared_ptr, because a pending load holds on to it.
class SimBannerView final : public BannerView, public std::enable_shared_from_this<SimBannerView> {
public:
    SimBannerView(SimulatedAdmob& sdk, std::string unit, AdSize size, AdPosition pos, AdFormatSimulation sim)
        : sdk_(sdk), unit_(std::move(unit)), size_(size), pos_(pos), sim_(sim) {}
    void LoadAd(const AdRequest&) override {
        auto self = shared_from_this();
        // The fill is drawn when the load is asked for, so results follow the order of the LoadAd
        // calls and not the latencies. The size test must match the one in CreateBannerView, which
        // picks the settings by the same names.
        bool fill = sdk_.Chance(size_.width == 300 && size_.height == 250 ? "bigBanner" : "banner", sim_.fillRate);
        AdValue paid{Micros(sim_.revenueUsd), "USD", 1};
        sdk_.hub().Schedule(sim_.loadLatency, sdk_.delivery(), [self, fill, paid] {
            {
                std::lock_guard<std::mutex> lock(self->m_);
                // A banner destroyed while its load was pending gets neither a loaded nor a failed
                // event.
                if (self->destroyed_) return;
                self->loaded_ = fill;
                // The network puts a banner on screen as soon as it has loaded.
                if (fill) self->visible_ = true;
            }
            // The handlers run outside the lock: one that calls Show, Hide or IsVisible on this
            // banner would otherwise block on a mutex its own thread holds.
            if (!fill) {
                self->OnBannerAdLoadFailed.Invoke(AdError{3, "No fill."});
                return;
            }
            self->OnBannerAdLoaded.Invoke();
            self->OnAdImpressionRecorded.Invoke();
            self->OnAdPaid.Invoke(paid);
        });
    }
    void Show() override { Set(true); }
    void Hide() override { Set(false); }
    void Destroy() override {
        std::lock_guard<std::mutex> lock(m_);
        destroyed_ = true;
        visible_ = false;
    }
    bool IsVisible() const override {
        std::lock_guard<std::mutex> lock(m_);
        return visible_;
    }
    bool IsLoaded() const override {
        std::lock_guard<std::mutex> lock(m_);
        return loaded_;
    }
    AdPosition position() const override { return pos_; }
    AdSize size() const override { return size_; }
    const std::string& unitId() const override { return unit_; }

private:
    // Show has no effect until a load has filled, and a destroyed banner stays hidden. A Hide made
    // before the load completes does not last, since the fill makes the banner visible.
    void Set(bool v) {
        std::lock_guard<std::mutex> lock(m_);
        if (!destroyed_) visible_ = v && loaded_;
    }
    SimulatedAdmob& sdk_;
    std::string unit_;
    AdSize size_;
    AdPosition pos_;
    AdFormatSimulation sim_;
    mutable std::mutex m_;
    bool loaded_ = false;
    bool visible_ = false;
    bool destroyed_ = false;
};

class SimConsentForm final : public ConsentForm {
public:
    explicit SimConsentForm(SimulatedAdmob& sdk) : sdk_(sdk) {}
    // The player answers after 0.5 s of real time; the status turns "obtained" once the form
    // has been shown as often as the settings ask (consentRequiredShows).
    void Show(std::function<void(std::optional<FormError>)> onDismissed) override {
        SimulatedAdmob* sdk = &sdk_;
        // The callback captures the simulator and not the form, so the game may drop the form
        // before the answer arrives. The answer comes on the main thread whatever the ad-event
        // option says.
        sdk_.hub().Schedule(0.5, Delivery::MainThread, [sdk, onDismissed] {
            // The status is updated before onDismissed runs, so the game can read the new consent
            // status inside its callback.
            std::optional<FormError> error = sdk->ConsentFormShown();
            if (onDismissed) onDismissed(error);
        });
    }

private:
    SimulatedAdmob& sdk_;
};

}  // namespace

// The required showings are raised to at least 1, so a setting of 0 or below acts like 1 and the
// status cannot turn before a form has been shown.
SimulatedAdmob::SimulatedAdmob(ServiceHub& hub, const AdmobSimulation& sim, std::uint64_t seed)
    : hub_(hub),
      sim_(sim),
      scopes_("admob"),
      seed_(seed),
      rng_(seed),
      consent_(ParseConsent(sim.consentStatus)),
      requiredShowsLeft_(std::max(1, sim.consentRequiredShows)) {}

// With two required showings the first leaves 1 and the status as it was; the second reaches 0 and
// turns it to obtained. A failed showing is counted in formShows_ but takes nothing off the
// required ones.
std::optional<FormError> SimulatedAdmob::ConsentFormShown() {
    std::lock_guard<std::mutex> lock(m_);
    ++formShows_;
    if (sim_.consentFormShowFails) return FormError{4, "Simulated consent form show failure."};
    if (--requiredShowsLeft_ <= 0) consent_ = ConsentStatus::Obtained;
    return std::nullopt;
}

ConsentRequestParameters SimulatedAdmob::consentRequest() const {
    std::lock_guard<std::mutex> lock(m_);
    return consentRequest_;
}

int SimulatedAdmob::consentFormLoads() const {
    std::lock_guard<std::mutex> lock(m_);
    return formLoads_;
}

int SimulatedAdmob::consentFormShows() const {
    std::lock_guard<std::mutex> lock(m_);
    return formShows_;
}

AdmobFaults SimulatedAdmob::faults() const {
    std::lock_guard<std::mutex> lock(m_);
    return sim_.faults;
}

// Replaces the network-wide faults as a whole; callers who want to change one start from faults().
// Faults set for a format or unit are kept apart in scopes_ and still apply over these.
void SimulatedAdmob::SetFaults(const AdmobFaults& f) {
    {
        std::lock_guard<std::mutex> lock(m_);
        sim_.faults = f;
    }
    SimulatorTrace::Faults("admob", f);
}

double SimulatedAdmob::rewardHoldSeconds() const {
    std::lock_guard<std::mutex> lock(m_);
    return sim_.rewardHoldSeconds;
}

void SimulatedAdmob::Raise(std::function<void()> fn) { hub_.Schedule(0, delivery(), std::move(fn)); }

// Uses the faults the caller captured, so an ad's events keep the thread chosen at its show even
// if the network-wide faults change meanwhile.
void SimulatedAdmob::Raise(const AdmobFaults& f, std::function<void()> fn) {
    hub_.Schedule(0, DeliveryFor(f), std::move(fn));
}

AdmobFaults SimulatedAdmob::FaultsFor(const std::string& format, const std::string& unitId) const {
    return scopes_.For(faults(), format, unitId);
}

// Acts on whichever SimulatedAdScreen is open, without comparing its network. The ad counts as
// watched only if its watch time had already ended.
bool SimulatedAdmob::CloseShownAd() {
    SimulatedAdScreen* s = SimulatedAdScreen::Current();
    if (!s) return false;
    s->Close();
    return true;
}

// With a hold time above 0 the screen stays up after this call and closes from its own Update;
// with none it closes within the call.
bool SimulatedAdmob::WatchShownAdToEnd() {
    SimulatedAdScreen* s = SimulatedAdScreen::Current();
    if (!s) return false;
    s->WatchToEnd();
    return true;
}

// Runs one scenario step. An empty result means it was done; otherwise the text says why not, and
// the faults are unchanged.
std::string SimulatedAdmob::Script(const std::string& key, const std::string& jsonValue) {
    if (key == "closeNow") return CloseShownAd() ? "" : "no ad on screen to close";
    if (key == "watchToEnd") return WatchShownAdToEnd() ? "" : "no ad on screen to watch";
    if (key == "faults") {
        // Reading over a copy of the current faults lets a step name only the keys it changes:
        // {"noFill": true} leaves an earlier reward mode in place.
        AdmobFaults f = faults();
        std::string err = ReadAdmobFaults(jsonValue, f);
        if (err.empty()) SetFaults(f);
        return err;
    }
    // A single fault as its own key: {"noFill": true}, {"reward": "twice"}, ...
    AdmobFaults f = faults();
    // Wrapping the pair as an object, {"noFill":true} for instance, reuses the reader's checks, so
    // an unknown step name comes back as its error text.
    std::string err = ReadAdmobFaults("{\"" + key + "\":" + jsonValue + "}", f);
    if (err.empty()) SetFaults(f);
    return err;
}

// Every call is counted and completes on its own; a repeated call is not refused. The callback
// runs off the main thread, so it must hand over any work that needs the main one.
void SimulatedAdmob::Initialize(std::function<void(InitializationStatus)> onComplete) {
    {
        std::lock_guard<std::mutex> lock(m_);
        ++initCalls_;
    }
    // Completion arrives on the network's own thread, whatever the event option says.
    hub_.Schedule(sim_.initLatency, Delivery::WorkerThread, [onComplete] {
        if (onComplete) onComplete(InitializationStatus{{{"GADMobileAds", true}}});
    });
}

void SimulatedAdmob::SetRequestConfiguration(const RequestConfiguration& config) {
    std::lock_guard<std::mutex> lock(m_);
    requestConfig_ = config;
}

// Accepted and ignored: the simulation does not pause anything for it.
void SimulatedAdmob::SetiOSAppPauseOnBackground(bool) {}

void SimulatedAdmob::SetRaiseAdEventsOnMainThread(bool onMainThread) {
    std::lock_guard<std::mutex> lock(m_);
    onMain_ = onMainThread;
}

// The thread under the network-wide faults alone, as banners use it. faults() releases the mutex
// before DeliveryFor takes it; holding it across both would deadlock, since a std::mutex cannot be
// locked twice by one thread.
Delivery SimulatedAdmob::delivery() const { return DeliveryFor(faults()); }

// The callbacksOffMainThread fault wins over the game's request for the main thread; without that
// request events go to the worker thread anyway.
Delivery SimulatedAdmob::DeliveryFor(const AdmobFaults& f) const {
    std::lock_guard<std::mutex> lock(m_);
    return onMain_ && !f.callbacksOffMainThread ? Delivery::MainThread : Delivery::WorkerThread;
}

bool SimulatedAdmob::raiseOnMainThread() const {
    std::lock_guard<std::mutex> lock(m_);
    return onMain_;
}

bool SimulatedAdmob::Chance(const std::string& stream, double rate) {
    std::lock_guard<std::mutex> lock(m_);
    auto it = streams_.find(stream);
    if (it == streams_.end()) {
        // FNV-1a of the name, so the stream's seed is the same on every build.
        std::uint64_t h = 1469598103934665603ull;
        // Reading the bytes as unsigned char gives the same value where plain char is signed, and
        // the unsigned 64-bit product wraps in a defined way.
        for (unsigned char c : stream) h = (h ^ c) * 1099511628211ull;
        it = streams_.emplace(stream, std::mt19937_64(seed_ ^ h)).first;
    }
    double u = std::uniform_real_distribution<double>(0.0, 1.0)(it->second);
    return u < rate;
}

// Draws from the general generator, which is separate from the named streams and leaves their
// sequences alone.
bool SimulatedAdmob::Chance(double rate) {
    std::lock_guard<std::mutex> lock(m_);
    double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
    return u < rate;
}

AdFormatSimulation SimulatedAdmob::Format(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_);
    return sim_.Format(name);
}

// Reaches only ads loaded and banner views created afterwards; existing ones keep the copy they
// were made with.
void SimulatedAdmob::SetFormat(const std::string& format, const AdFormatSimulation& f) {
    {
        std::lock_guard<std::mutex> lock(m_);
        sim_.formats[format] = f;
    }
    SimulatorTrace::Format("admob", format, f);
}

int SimulatedAdmob::initializeCalls() const {
    std::lock_guard<std::mutex> lock(m_);
    return initCalls_;
}

RequestConfiguration SimulatedAdmob::requestConfiguration() const {
    std::lock_guard<std::mutex> lock(m_);
    return requestConfig_;
}

void SimulatedAdmob::Load(AdFormat format, const std::string& unitId, const AdRequest&,
                          std::function<void(std::shared_ptr<FullScreenAd>, std::optional<AdError>)> onLoaded) {
    AdFormatSimulation f = Format(ToString(format));
    const AdmobFaults faults = FaultsFor(ToString(format), unitId);
    // A fault latency of 0 is a real override and loads without delay; only a negative one keeps
    // the format's own. It is set before the ad is made, because the ad's validity is counted from
    // the end of this latency.
    if (faults.loadLatency >= 0) f.loadLatency = faults.loadLatency;
    // Chance stands first so that a draw is used even under noFill. Switching the fault on and off
    // then leaves the fills of later loads as they would have been.
    bool fill = Chance(ToString(format), f.fillRate) && !faults.noFill;
    std::shared_ptr<FullScreenAd> ad;
    // The ad exists before its latency is over but is reachable only through the callback. If that
    // is empty, the ad is freed with it.
    if (fill) ad = std::make_shared<SimFullScreenAd>(*this, format, unitId, f);
    hub_.Schedule(f.loadLatency, DeliveryFor(faults), [ad, onLoaded] {
        if (!onLoaded) return;
        if (ad)
            onLoaded(ad, std::nullopt);
        else
            onLoaded(nullptr, AdError{3, "No fill."});
    });
}

std::shared_ptr<BannerView> SimulatedAdmob::CreateBannerView(const std::string& unitId, AdSize size,
                                                             AdPosition position) {
    std::string format = (size.width == 300 && size.height == 250) ? "bigBanner" : "banner";
    auto view = std::make_shared<SimBannerView>(*this, unitId, size, position, Format(format));
    {
        std::lock_guard<std::mutex> lock(m_);
        // The list holds weak references: the game owns its banners, and one it has dropped
        // without Destroy vanishes from the screen too. Dead entries are cleared here so the list
        // does not grow with each new view.
        std::erase_if(bannerViews_, [](const std::weak_ptr<BannerView>& w) { return w.expired(); });
        bannerViews_.push_back(view);
    }
    SimulatedBannerScreen::Ensure();
    return view;
}

// Appends to out without clearing it. IsVisible takes the banner's mutex while this one is held,
// so banner code must not call a locking method of the simulator under its own lock.
void SimulatedAdmob::ShownBanners(std::vector<BannerOnScreen>& out) const {
    std::lock_guard<std::mutex> lock(m_);
    for (auto& w : bannerViews_) {
        std::shared_ptr<BannerView> v = w.lock();
        if (!v) continue;
        if (!v->IsVisible()) continue;
        const AdSize size = v->size();
        const bool big = size.width == 300 && size.height == 250;
        BannerOnScreen b;
        b.name = big ? "AdmobBigBanner" : "AdmobBanner";
        b.network = "Google AdMob";
        // Anchors are fractions of the screen: x runs from 0 at the left to 1 at the right, y from
        // 0 at the bottom to 1 at the top.
        switch (v->position()) {
            case AdPosition::Top:
                b.anchorX = 0.5f;
                b.anchorY = 1;
                break;
            case AdPosition::Bottom:
                b.anchorX = 0.5f;
                b.anchorY = 0;
                break;
            case AdPosition::TopLeft:
                b.anchorX = 0;
                b.anchorY = 1;
                break;
            case AdPosition::TopRight:
                b.anchorX = 1;
                b.anchorY = 1;
                break;
            case AdPosition::BottomLeft:
                b.anchorX = 0;
                b.anchorY = 0;
                break;
            case AdPosition::BottomRight:
                b.anchorX = 1;
                b.anchorY = 0;
                break;
            case AdPosition::Center:
                b.anchorX = 0.5f;
                b.anchorY = 0.5f;
                break;
        }
        // Full width is passed on as 0 in place of a size.
        b.width = size.width == AdSize::FullWidth ? 0 : static_cast<float>(size.width);
        b.height = size.height > 0 ? static_cast<float>(size.height) : 50;  // an adaptive strip
        out.push_back(b);
    }
}

// Invoked directly on the caller's thread, without the hub and the ad-event thread option.
void SimulatedAdmob::SetAppState(AppState s) { AppStateChanged.Invoke(s); }

// The request is recorded even when the update is set to fail, and the consent status is not
// touched. Success or failure is settled at the call and reported 0.2 s later.
void SimulatedAdmob::ConsentUpdate(const ConsentRequestParameters& params,
                                   std::function<void(std::optional<FormError>)> onUpdated) {
    bool fails = sim_.consentUpdateFails;
    {
        std::lock_guard<std::mutex> lock(m_);
        consentRequest_ = params;
    }
    hub_.Schedule(0.2, Delivery::MainThread, [fails, onUpdated] {
        if (!onUpdated) return;
        if (fails)
            onUpdated(FormError{2, "Simulated consent update failure."});
        else
            onUpdated(std::nullopt);
    });
}

ConsentStatus SimulatedAdmob::GetConsentStatus() const {
    std::lock_guard<std::mutex> lock(m_);
    return consent_;
}

// Leaves the count of required showings alone. Once that has run out, setting the status back to
// required lasts until the next successful showing of the form.
void SimulatedAdmob::SetConsentStatus(ConsentStatus s) {
    std::lock_guard<std::mutex> lock(m_);
    consent_ = s;
}

bool SimulatedAdmob::IsConsentFormAvailable() const { return sim_.consentFormAvailable; }

// The load is counted and its outcome settled at the call, failures included.
// IsConsentFormAvailable is not consulted, so asking it first is up to the caller.
void SimulatedAdmob::LoadConsentForm(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) {
    std::shared_ptr<ConsentForm> form;
    {
        std::lock_guard<std::mutex> lock(m_);
        ++formLoads_;
        if (!sim_.consentFormLoadFails) form = std::make_shared<SimConsentForm>(*this);
    }
    hub_.Schedule(0.2, Delivery::MainThread, [form, onLoaded] {
        if (!onLoaded) return;
        if (form)
            onLoaded(form, std::nullopt);
        else
            onLoaded(nullptr, FormError{3, "Simulated consent form load failure."});
    });
}

}  // namespace sdk
