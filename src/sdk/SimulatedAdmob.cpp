#include "sdk/SimulatedAdmob.h"

#include <cmath>

#include "sdk/ServiceHub.h"

namespace sdk {

using namespace engine;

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

const char* ToString(AppState s) {
    return s == AppState::Foreground ? "Foreground" : "Background";
}

namespace {

ConsentStatus ParseConsent(const std::string& s) {
    if (s == "required") return ConsentStatus::Required;
    if (s == "notRequired") return ConsentStatus::NotRequired;
    if (s == "unknown") return ConsentStatus::Unknown;
    return ConsentStatus::Obtained;
}

std::int64_t Micros(double usd) {
    return static_cast<std::int64_t>(std::llround(usd * 1e6));
}

class SimFullScreenAd final : public FullScreenAd, public std::enable_shared_from_this<SimFullScreenAd> {
public:
    SimFullScreenAd(SimulatedAdmob& sdk, AdFormat f, std::string unit, AdFormatSimulation sim)
        : sdk_(sdk), format_(f), unit_(std::move(unit)), sim_(sim) {}
    AdFormat format() const override { return format_; }
    const std::string& unitId() const override { return unit_; }
    bool CanShowAd() const override {
        std::lock_guard<std::mutex> lock(m_);
        return !shown_ && !destroyed_;
    }
    void Show() override { Show(nullptr); }
    void Show(std::function<void(AdReward)> onReward) override {
        {
            std::lock_guard<std::mutex> lock(m_);
            if (shown_ || destroyed_) return;
            shown_ = true;
        }
        auto self = shared_from_this();
        Delivery where = sdk_.delivery();
        ServiceHub& hub = sdk_.hub();
        if (sdk_.Chance(sim_.showFailureRate)) {
            hub.Schedule(0, where, [self] {
                self->OnAdFullScreenContentFailed.Invoke(AdError{1, "Simulated show failure."});
            });
            return;
        }
        bool earned = onReward && sdk_.Chance(sim_.rewardRate);
        AdValue paid{Micros(sim_.revenueUsd), "USD", 1};
        hub.Schedule(0, where, [self, paid] {
            self->OnAdFullScreenContentOpened.Invoke();
            self->OnAdImpressionRecorded.Invoke();
            self->OnAdPaid.Invoke(paid);
        });
        hub.Schedule(sim_.watchSeconds, where, [self, earned, onReward] {
            if (earned) onReward(AdReward{"coins", 1});
            self->OnAdFullScreenContentClosed.Invoke();
        });
    }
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
    bool shown_ = false;
    bool destroyed_ = false;
};

class SimBannerView final : public BannerView, public std::enable_shared_from_this<SimBannerView> {
public:
    SimBannerView(SimulatedAdmob& sdk, std::string unit, AdSize size, AdPosition pos, AdFormatSimulation sim)
        : sdk_(sdk), unit_(std::move(unit)), size_(size), pos_(pos), sim_(sim) {}
    void LoadAd(const AdRequest&) override {
        auto self = shared_from_this();
        bool fill = sdk_.Chance(sim_.fillRate);
        AdValue paid{Micros(sim_.revenueUsd), "USD", 1};
        sdk_.hub().Schedule(sim_.loadLatency, sdk_.delivery(), [self, fill, paid] {
            {
                std::lock_guard<std::mutex> lock(self->m_);
                if (self->destroyed_) return;
                self->loaded_ = fill;
                // The network puts a banner on screen as soon as it has loaded.
                if (fill) self->visible_ = true;
            }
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
    void Show(std::function<void(std::optional<FormError>)> onDismissed) override {
        SimulatedAdmob* sdk = &sdk_;
        sdk_.hub().Schedule(0.5, Delivery::MainThread, [sdk, onDismissed] {
            sdk->SetConsentStatus(ConsentStatus::Obtained);
            if (onDismissed) onDismissed(std::nullopt);
        });
    }

private:
    SimulatedAdmob& sdk_;
};

}  // namespace

SimulatedAdmob::SimulatedAdmob(ServiceHub& hub, const AdmobSimulation& sim, std::uint64_t seed)
    : hub_(hub), sim_(sim), rng_(seed), consent_(ParseConsent(sim.consentStatus)) {}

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

void SimulatedAdmob::SetiOSAppPauseOnBackground(bool) {}

void SimulatedAdmob::SetRaiseAdEventsOnMainThread(bool onMainThread) {
    std::lock_guard<std::mutex> lock(m_);
    onMain_ = onMainThread;
}

Delivery SimulatedAdmob::delivery() const {
    std::lock_guard<std::mutex> lock(m_);
    return onMain_ ? Delivery::MainThread : Delivery::WorkerThread;
}

bool SimulatedAdmob::raiseOnMainThread() const {
    std::lock_guard<std::mutex> lock(m_);
    return onMain_;
}

bool SimulatedAdmob::Chance(double rate) {
    std::lock_guard<std::mutex> lock(m_);
    double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng_);
    return u < rate;
}

AdFormatSimulation SimulatedAdmob::Format(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_);
    return sim_.Format(name);
}

void SimulatedAdmob::SetFormat(const std::string& format, const AdFormatSimulation& f) {
    std::lock_guard<std::mutex> lock(m_);
    sim_.formats[format] = f;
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
    bool fill = Chance(f.fillRate);
    std::shared_ptr<FullScreenAd> ad;
    if (fill) ad = std::make_shared<SimFullScreenAd>(*this, format, unitId, f);
    hub_.Schedule(f.loadLatency, delivery(), [ad, onLoaded] {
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
    return std::make_shared<SimBannerView>(*this, unitId, size, position, Format(format));
}

void SimulatedAdmob::SetAppState(AppState s) {
    AppStateChanged.Invoke(s);
}

void SimulatedAdmob::ConsentUpdate(const ConsentRequestParameters&,
                                   std::function<void(std::optional<FormError>)> onUpdated) {
    bool fails = sim_.consentUpdateFails;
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

void SimulatedAdmob::SetConsentStatus(ConsentStatus s) {
    std::lock_guard<std::mutex> lock(m_);
    consent_ = s;
}

bool SimulatedAdmob::IsConsentFormAvailable() const {
    return sim_.consentFormAvailable;
}

void SimulatedAdmob::LoadConsentForm(
    std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) {
    auto form = std::make_shared<SimConsentForm>(*this);
    hub_.Schedule(0.2, Delivery::MainThread, [form, onLoaded] {
        if (onLoaded) onLoaded(form, std::nullopt);
    });
}

}  // namespace sdk
