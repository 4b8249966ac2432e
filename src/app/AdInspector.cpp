/*
 * Builds a model of ad units and ad requests from trace records and turns it into JSON. Install
 * makes one inspector the trace's sink; Write then passes "ad" records to OnAd, which opens a
 * request, adds an attempt or an outcome to it, or moves a unit's state and appends show and
 * reward events to the request they belong to. A record finds its request by id, or takes the
 * newest when it has none, so the request record has to come first. Consent, switches and faults
 * are copied from the service hub as the request is recorded. Dump works everything out anew on
 * each call until Finish has frozen one result.
 */
#include "app/AdInspector.h"

#include <cmath>
#include <fstream>

#include "ads/AdMainThread.h"
#include "ads/RemoteSwitch.h"
#include "app/AdForcedChains.h"
#include "app/AdKnobs.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "sdk/Firebase.h"
#include "sdk/ServiceHub.h"
#include "sdk/ServiceSettings.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedFirebase.h"
#include "sdk/SimulatedGameAnalytics.h"
#include "sdk/SimulatedMax.h"
#include "sdk/SimulatedPubScale.h"
#include "sdk/SimulatedSolarEngine.h"

namespace app {

using nlohmann::json;

namespace {

// One object held twice: gInstalled shares its ownership with the trace, gActive is the plain
// pointer Active() hands out. Install and Uninstall change them together. A pointer got from
// Active() must not be used after Uninstall unless a shared_ptr still holds the inspector.
AdInspector* gActive = nullptr;
std::shared_ptr<AdInspector> gInstalled;

// The first field of that name, as a pointer into the record, so it lives no longer than the
// record. Null tells a missing field from one that is there but empty, a difference Text hides and
// OnLifecycle needs for "requestId".
const engine::TraceValue* Field(const engine::TraceRecord& r, const char* name) {
    for (const auto& [k, v] : r.fields)
        if (k == name) return &v;
    return nullptr;
}

// A missing field and one of a kind not handled here, such as a double, both give "". Booleans
// become "true" or "false", which is what Write compares "stale" with.
std::string Text(const engine::TraceRecord& r, const char* name) {
    const engine::TraceValue* v = Field(r, name);
    if (!v) return "";
    if (const auto* s = std::get_if<std::string>(v)) return *s;
    if (const auto* b = std::get_if<bool>(v)) return *b ? "true" : "false";
    if (const auto* i = std::get_if<std::int64_t>(v)) return std::to_string(*i);
    return "";
}

// A number field; `fallback` when missing or null.
double Number(const engine::TraceRecord& r, const char* name, double fallback) {
    const engine::TraceValue* v = Field(r, name);
    if (!v) return fallback;
    // A whole number may be held as an integer, so both kinds are taken. Text or a boolean gives
    // the fallback as well.
    if (const auto* d = std::get_if<double>(v)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(v)) return static_cast<double>(*i);
    return fallback;
}

// Times to the millisecond: the dump of a seeded run is compared as text.
double Ms(double t) { return std::round(t * 1000.0) / 1000.0; }

// With no default case, a compiler can warn when a status is added to the enum; the last return
// covers a value outside it.
const char* ConsentName(sdk::ConsentStatus s) {
    switch (s) {
        case sdk::ConsentStatus::Unknown:
            return "unknown";
        case sdk::ConsentStatus::NotRequired:
            return "notRequired";
        case sdk::ConsentStatus::Required:
            return "required";
        case sdk::ConsentStatus::Obtained:
            return "obtained";
    }
    return "unknown";
}

// Serves both networks, whose faults share this one struct. All six keys are written, also those
// at rest, unlike OverridesJson.
json FaultsJson(const sdk::AdmobFaults& f) {
    return {{"noFill", f.noFill},         {"loadLatency", f.loadLatency},
            {"failToShow", f.failToShow}, {"closeEarly", f.closeEarly},
            {"reward", f.reward},         {"callbacksOffMainThread", f.callbacksOffMainThread}};
}

// Only the keys a format or unit sets.
json OverridesJson(const sdk::AdFaultOverrides& o) {
    // Starts as an object so that overrides with no key set come out as {} and not as null.
    json j = json::object();
    if (o.noFill) j["noFill"] = *o.noFill;
    if (o.loadLatency) j["loadLatency"] = *o.loadLatency;
    if (o.failToShow) j["failToShow"] = *o.failToShow;
    if (o.closeEarly) j["closeEarly"] = *o.closeEarly;
    if (o.reward) j["reward"] = *o.reward;
    if (o.callbacksOffMainThread) j["callbacksOffMainThread"] = *o.callbacksOffMainThread;
    return j;
}

// Every format's and unit's faults of both networks, as a list; a unit named by the build too.
json ScopedFaultsJson(sdk::ServiceHub& hub) {
    json out = json::array();
    for (const char* network : {"admob", "max"}) {
        const sdk::AdFaultScopes& scopes =
            std::string(network) == "admob" ? hub.admobSimulator().faultScopes() : hub.maxSimulator().faultScopes();
        for (const auto& [format, o] : scopes.All(sdk::AdFaultScopes::Level::Format))
            out.push_back({{"network", network}, {"format", format}, {"faults", OverridesJson(o)}});
        for (const auto& [unit, o] : scopes.All(sdk::AdFaultScopes::Level::Unit)) {
            json j = {{"network", network}, {"unit", unit}};
            // The loop runs on after a match, so if two slots share a unit id the later slot's
            // name is kept. An id that no slot has gets no "unitName".
            for (const AdUnitSlot& slot : AdUnitSlots(hub.build()))
                if (slot.network == network && slot.unitId == unit) j["unitName"] = slot.name;
            j["faults"] = OverridesJson(o);
            out.push_back(std::move(j));
        }
    }
    return out;
}

// A simulation's formats, each validity as the network applies it (0 in the settings: its default).
template <class Simulation>
json FormatsJson(const Simulation& sim) {
    json out = json::object();
    for (const auto& [name, f] : sim.formats)
        out[name] = {{"fillRate", f.fillRate},
                     {"loadLatency", f.loadLatency},
                     {"showFailureRate", f.showFailureRate},
                     {"watchSeconds", f.watchSeconds},
                     {"rewardRate", f.rewardRate},
                     {"validitySeconds", sim.Format(name).validitySeconds}};
    return out;
}

// The simulators' versions, so a dump says which behaviour of them it was made with.
json SimulatorVersions() {
    return {{"admob", sdk::SimulatedAdmob::Version()},
            {"max", sdk::SimulatedMax::Version()},
            {"firebase", sdk::SimulatedFirebase::Version()},
            {"gameAnalytics", sdk::SimulatedGameAnalytics::Version()},
            {"solarEngine", sdk::SimulatedSolarEngine::Version()},
            {"pubScale", sdk::SimulatedPubScale::Version()}};
}

// The remote switches that can refuse a request of `format`.
std::vector<BrimCode::AdsManager::RemoteSwitchId> GatingSwitches(const std::string& format) {
    using Id = BrimCode::AdsManager::RemoteSwitchId;
    // Only "rewarded" has its own list; a request of any other format is recorded with the
    // interstitial switches.
    if (format == "rewarded")
        return {Id::IsAdsEnabled,
                Id::IsMaxRewardedAllow,
                Id::IsAdmobRewardedAllow,
                Id::IsAdmobRewardedInterAllow,
                Id::IsShufflingRewardedVideoInter,
                Id::IsRewardOnInter};
    return {Id::IsAdsEnabled, Id::IsAllInterAllow, Id::IsMaxInterAllow, Id::IsAdmobInterAllow, Id::IsShufflingInter};
}

const char* SourceName(sdk::ValueSource s) {
    switch (s) {
        case sdk::ValueSource::StaticValue:
            return "none";  // not registered yet: the game reads its not-ready value
        case sdk::ValueSource::DefaultValue:
            return "inAppDefault";
        case sdk::ValueSource::RemoteValue:
            return "activated";  // a fetched set, made active
    }
    return "none";
}

// Real seconds from `then` to `now` to the millisecond; null when `then` never was.
json Age(double now, double then) { return then < 0 ? json(nullptr) : json(Ms(now - then)); }

// A gating switch's value in force, where it came from, how old it is, and a fetched value
// waiting for its activation.
json SwitchJson(sdk::ServiceHub& hub, const std::string& key) {
    // One Origin call gives the value, its times and the "now" they are measured against, so the
    // ages agree with each other: now 12.5 and since 10.25 give an ageSeconds of 2.25.
    const sdk::RemoteValueOrigin o = hub.firebaseSimulator().Origin(key);
    json j = {{"key", key},
              {"value", o.value.StringValue()},
              {"source", SourceName(o.value.Source())},
              {"ageSeconds", Age(o.now, o.since)}};
    if (o.value.Source() == sdk::ValueSource::RemoteValue) j["fetchedAgeSeconds"] = Age(o.now, o.fetchedAt);
    if (o.waiting) j["pending"] = {{"value", *o.waiting}, {"fetchedAgeSeconds", Age(o.now, o.waitingFetchedAt)}};
    return j;
}

// Records of a full-screen ad's show that belong to the request it serves.
bool IsLifecycle(const std::string& event) {
    // The load events are left out: they change a unit's state and belong to no request.
    for (const char* e : {"show", "open", "reward", "reward_ignored", "close", "show_failed", "reward_granted"})
        if (event == e) return true;
    return false;
}

// Works by exclusion, so a format not named here, even an empty one, counts as full-screen.
// App-open ads are turned down with the banners: their events, when they carry no id, would
// otherwise be put on the newest request.
bool IsFullScreen(const std::string& format) {
    return format != "banner" && format != "bigBanner" && format != "appOpen" && format != "appOpenAfterInter";
}

}  // namespace

const char* AdUnitStateName(AdUnitState s) {
    switch (s) {
        case AdUnitState::Idle:
            return "idle";
        case AdUnitState::Loading:
            return "loading";
        case AdUnitState::Ready:
            return "ready";
        case AdUnitState::Showing:
            return "showing";
        case AdUnitState::WaitingToRetry:
            return "waitingToRetry";
        case AdUnitState::Expired:
            return "expired";
    }
    return "idle";
}

// Expiry is worked out when asked for and not stored, so the unit itself stays Ready until its
// next record. The end is inclusive: with expiresRt 3600 the ad is still ready at 3599.9 and
// expired at 3600. A negative expiresRt, as a banner keeps, does not expire.
AdUnitState InspectedUnit::StateAt(double realNow) const {
    if (state == AdUnitState::Ready && expiresRt >= 0 && realNow >= expiresRt) return AdUnitState::Expired;
    return state;
}

AdInspector::AdInspector(const sdk::BuildSettings& build, const sdk::SimulationSettings& sim) : seed_(sim.seed) {
    for (const AdUnitSlot& u : AdUnitSlots(build)) {
        InspectedUnit unit;
        unit.network = u.network;
        // The slot's name becomes the key that Unit() searches by, while sdkFormat is what
        // validity goes by. This keeps interstitial and staticInterstitial two units although both
        // load as "interstitial".
        unit.format = u.name;
        unit.unit = u.unitId;
        unit.sdkFormat = u.format;
        units_.push_back(std::move(unit));
    }
    // Copied once, so the consent status and the formats in the dump stay as configured. The
    // faults are only a starting point, which Dump replaces while a service hub is there.
    settings_ = {{"admob",
                  {{"consentStatus", sim.admob.consentStatus},
                   {"faults", FaultsJson(sim.admob.faults)},
                   {"formats", FormatsJson(sim.admob)}}},
                 {"max", {{"faults", FaultsJson(sim.max.faults)}, {"formats", FormatsJson(sim.max)}}}};
}

std::shared_ptr<AdInspector> AdInspector::Install(const sdk::BuildSettings& build, const sdk::SimulationSettings& sim) {
    // An earlier inspector has to leave the trace first, or it would go on reading records that
    // Active() no longer shows.
    Uninstall();
    gInstalled = std::make_shared<AdInspector>(build, sim);
    gActive = gInstalled.get();
    engine::Trace::AddSink(gInstalled);
    return gInstalled;
}

void AdInspector::Uninstall() {
    // Does nothing when none is installed, so Install can call it each time. RemoveSink needs the
    // pointer, hence the reset after it. Whoever kept the pointer Install returned can still read
    // the model.
    if (!gInstalled) return;
    engine::Trace::RemoveSink(gInstalled);
    gInstalled.reset();
    gActive = nullptr;
}

AdInspector* AdInspector::Active() { return gActive; }

// Asked at each fill, so a validity changed during the run counts for the next ad loaded and not
// for one already held. Going by sdkFormat gives appOpenAfterInter the validity of appOpen.
// Without an engine or a hub the built-in constants stand in.
double AdInspector::Validity(const InspectedUnit& u) const {
    engine::Engine* e = engine::Engine::TryCurrent();
    sdk::ServiceHub* hub = e ? e->GetSystem<sdk::ServiceHub>() : nullptr;
    if (!hub) return u.sdkFormat == "appOpen" ? sdk::kAppOpenValiditySeconds : sdk::kDefaultAdValiditySeconds;
    return u.network == "admob" ? hub->admobSimulator().Format(u.sdkFormat).validitySeconds
                                : hub->maxSimulator().Format(u.sdkFormat).validitySeconds;
}

// Matches the slot's name, not sdkFormat. The pointer stays good because units_ is filled in the
// constructor and not resized afterwards. Null for a unit the build settings do not list.
InspectedUnit* AdInspector::Unit(const std::string& network, const std::string& format) {
    for (InspectedUnit& u : units_)
        if (u.network == network && u.format == format) return &u;
    return nullptr;
}

// With requests 1 and 2 recorded, a record with requestId 1 goes to the first even though it comes
// late, and one without an id goes to the second. An id that matches none gives null, and the
// caller drops the record. The pointer is good only until the next OnRequest, whose push_back may
// move the vector's elements.
InspectedRequest* AdInspector::Request(const engine::TraceRecord& r) {
    if (requests_.empty()) return nullptr;
    const double id = Number(r, "requestId", 0);
    if (id <= 0) return &requests_.back();
    for (InspectedRequest& q : requests_)
        if (q.id == static_cast<int>(id)) return &q;
    return nullptr;
}

// Kinds other than the two below are ignored. A stale impression is flagged only while its request
// has no outcome yet. Its age is rounded to whole seconds: 3725.6 reads "3726 s".
void AdInspector::Write(const engine::TraceRecord& r) {
    if (r.kind == "ad") OnAd(r);
    // A stale impression of the full-screen ad the open request is showing.
    if (r.kind == "ad_sdk" && Text(r, "event") == "impression" && Text(r, "stale") == "true" &&
        Text(r, "format") != "appOpen")
        if (InspectedRequest* q = Request(r); q && q->outcome.empty())
            q->flags.push_back(Text(r, "sdk") + " showed an ad held " +
                               std::to_string(std::lround(Number(r, "ageSeconds", 0))) +
                               " s, past its validity: the network paid nothing for it");
}

void AdInspector::OnRequest(const engine::TraceRecord& r, const std::string& format, const std::string& placement) {
    InspectedRequest q;
    const double id = Number(r, "requestId", 0);
    // Without a usable id the request is numbered by its place, from 1: the third one recorded
    // gets 3.
    q.id = id > 0 ? static_cast<int>(id) : static_cast<int>(requests_.size()) + 1;
    q.format = format;
    q.placement = placement;
    q.cause = Text(r, "cause");
    if (q.cause.empty()) q.cause = "other";
    q.t = Ms(r.gameTime);
    q.rt = Ms(r.realTime);
    engine::Engine* e = engine::Engine::TryCurrent();
    sdk::ServiceHub* hub = e ? e->GetSystem<sdk::ServiceHub>() : nullptr;
    // With no hub to ask, the status is Unknown, so such a request is also flagged below as made
    // before consent.
    const sdk::ConsentStatus consent = hub ? hub->admob().GetConsentStatus() : sdk::ConsentStatus::Unknown;
    // The values are stored as JSON copies, so a knob or step that changes them later leaves this
    // request's record as it was. Without a hub the request is still recorded: faults stay null
    // and the lists stay empty.
    if (hub) {
        for (BrimCode::AdsManager::RemoteSwitchId s : GatingSwitches(q.format))
            q.switches.push_back(SwitchJson(*hub, BrimCode::AdsManager::RemoteSwitch::Get(s).key));
        q.faults = {{"admob", FaultsJson(hub->admobSimulator().faults())},
                    {"max", FaultsJson(hub->maxSimulator().faults())}};
        q.scopedFaults = ScopedFaultsJson(*hub);
        q.forcedChains = ForcedChainsJson();
        if (!q.forcedChains.empty()) q.flags.push_back("sources forced: " + q.forcedChains.dump());
    }
    q.consent = ConsentName(consent);
    // NotRequired and Obtained both count as settled; Unknown and Required do not.
    q.beforeConsent = consent == sdk::ConsentStatus::Unknown || consent == sdk::ConsentStatus::Required;
    if (q.beforeConsent) q.flags.push_back("request before consent was settled (" + q.consent + ")");
    requests_.push_back(std::move(q));
}

// Adds one event to the request and keeps its reward counts and attempts in step with it. The
// unit's own state has been changed by OnAd before this.
void AdInspector::OnLifecycle(InspectedRequest& q, const engine::TraceRecord& r, const std::string& event) {
    // Filled by position, so it depends on the order of InspectedEvent's members: the empty string
    // is the note, set below for some events, and the two hop members keep their defaults.
    InspectedEvent e{event, Text(r, "network"), Text(r, "format"), "", Ms(r.gameTime), Ms(r.realTime)};
    // Has to be read while the record is being written: by the time of a dump, Current() may tell
    // of another callback.
    const BrimCode::AdsManager::AdCallbackHop& hop = BrimCode::AdsManager::AdMainThread::Current();
    e.offMainThread = hop.offMainThread;
    e.hopMs = hop.waitedMs;
    if (event == "reward") {
        ++q.rewardsDelivered;
    } else if (event == "reward_ignored") {
        // An ignored reward was delivered too, so it raises both counts: one "reward" and then one
        // "reward_ignored" give delivered 2 and ignored 1. The reason is put into the flag as it
        // stands, so "again" reads "reward delivered again and ignored".
        ++q.rewardsDelivered;
        ++q.rewardsIgnored;
        e.note = Text(r, "reason");
        q.flags.push_back("reward delivered " + e.note + " and ignored");
    } else if (event == "reward_granted") {
        ++q.rewardsGranted;
    } else if (event == "show_failed") {
        e.note = Text(r, "error");
    } else if (event == "show" && q.attempts.empty() == false && q.attempts.back().network == e.network &&
               q.attempts.back().format == e.format) {
        // The source the pipeline already reported as tried.
    } else if (event == "show" && Field(r, "requestId") == nullptr) {
        // Without the pipeline's attempt records a show is the attempt of its source.
        InspectedAttempt a;
        // Reached when the last attempt, if there is one, was of another source and the record has
        // no requestId. The order counts from 1. Latency and nextRetry keep -1, so the dump leaves
        // them out. A show that does carry an id adds no attempt here.
        a.order = static_cast<int>(q.attempts.size()) + 1;
        a.network = e.network;
        a.format = e.format;
        a.outcome = "shown";
        a.t = e.t;
        q.attempts.push_back(a);
    }
    q.lifecycle.push_back(std::move(e));
}

// Request, attempt and outcome records concern a request alone and return early. The rest may
// touch a unit, then a request, or both: a "show" sets the unit's state and is then added to the
// request's lifecycle.
void AdInspector::OnAd(const engine::TraceRecord& r) {
    const std::string event = Text(r, "event");
    const std::string network = Text(r, "network");
    const std::string format = Text(r, "format");
    if (event == "request") {
        OnRequest(r, format, Text(r, "placement"));
        return;
    }
    if (event == "attempt") {
        if (InspectedRequest* q = Request(r)) {
            InspectedAttempt a;
            // A record without an order gets the next place: after two attempts, 3.
            a.order = static_cast<int>(Number(r, "order", static_cast<double>(q->attempts.size() + 1)));
            a.network = network;
            a.format = format;
            a.outcome = Text(r, "outcome");
            a.skipped = Text(r, "skipped");
            // -1 marks a time that was not reported, so that a reported 0 can still be told from
            // it in the dump.
            a.latency = Number(r, "latency", -1);
            a.nextRetry = Number(r, "nextRetry", -1);
            a.t = Ms(r.gameTime);
            q->attempts.push_back(a);
        }
        return;
    }
    if (event == "outcome") {
        if (InspectedRequest* q = Request(r)) {
            // A second outcome record replaces the first. Once this is not empty, Write adds no
            // more stale-impression flags to the request.
            q->outcome = Text(r, "outcome");
            q->reason = Text(r, "reason");
        }
        return;
    }
    // A unit that is not in the build settings is passed over here, but its events still reach the
    // request below.
    if (InspectedUnit* u = Unit(network, format)) {
        if (event == "load") {
            u->state = AdUnitState::Loading;
            // Kept unrounded; only the latency worked out from it is rounded. A load begun at 10.0
            // and filled at 11.2504 gives 1.25.
            u->loadStartedRt = r.realTime;
            ++u->loads;
        } else if (event == "loaded") {
            u->state = AdUnitState::Ready;
            u->loadedAt = Ms(r.gameTime);
            // A banner refreshes on its own: only a held full-screen ad goes stale.
            if (u->sdkFormat != "banner" && u->sdkFormat != "bigBanner") u->expiresRt = r.realTime + Validity(*u);
            u->loadLatency = Ms(r.realTime - u->loadStartedRt);
            ++u->fills;
        } else if (event == "load_failed") {
            // A missing retryDelay reads as -1 and means no retry is planned, so the unit goes
            // idle. A delay of 0 is still a retry, due at once. At game time 40 a delay of 8 gives
            // a retryAt of 48.
            const double delay = Number(r, "retryDelay", -1);
            u->state = delay >= 0 ? AdUnitState::WaitingToRetry : AdUnitState::Idle;
            u->retryAt = delay >= 0 ? Ms(r.gameTime + delay) : 0;
        } else if (event == "show" || event == "open") {
            // "open" sets the same state again but is not counted, so a show followed by its open
            // is one show.
            u->state = AdUnitState::Showing;
            if (event == "show") ++u->shows;
        } else if (event == "close" || event == "show_failed") {
            // The old loadedAt and expiresRt stay behind. They are read only for a ready or
            // expired unit, and the next fill sets loadedAt and, for a full-screen ad, expiresRt
            // again.
            u->state = AdUnitState::Idle;
        }
    }
    // A granted reward is let through whatever its format, even one that IsFullScreen turns down,
    // so that it is counted in rewardsGranted.
    if (IsLifecycle(event) && (IsFullScreen(format) || event == "reward_granted"))
        if (InspectedRequest* q = Request(r)) OnLifecycle(*q, r, event);
}

json AdInspector::Dump() const {
    // Finish stores the result of this very method, so final_ is still null during that call.
    // Calling Finish again keeps the first result.
    if (!final_.is_null()) return final_;
    json units = json::array();
    for (const InspectedUnit& u : units_) {
        // Taken against the clock now, so two dumps with no record between them can differ: a unit
        // ready in the first may be expired in the second.
        const AdUnitState state = u.StateAt(engine::Time::realtimeSinceStartup());
        json j = {{"network", u.network}, {"format", u.format}, {"unit", u.unit},  {"state", AdUnitStateName(state)},
                  {"loads", u.loads},     {"fills", u.fills},   {"shows", u.shows}};
        if (state == AdUnitState::WaitingToRetry) j["retryAt"] = u.retryAt;
        if (state == AdUnitState::Ready || state == AdUnitState::Expired) {
            j["loadedAt"] = u.loadedAt;
            // Left out for a banner, which can be ready without an end to its validity.
            if (u.expiresRt >= 0) j["expiresAtRt"] = Ms(u.expiresRt);
        }
        // Told in every state once there has been a fill, so an idle unit still shows how long its
        // last one took.
        if (u.loadLatency >= 0) j["loadLatency"] = u.loadLatency;
        units.push_back(std::move(j));
    }
    json requests = json::array();
    for (const InspectedRequest& q : requests_) {
        json attempts = json::array();
        for (const InspectedAttempt& a : q.attempts) {
            json j = {
                {"order", a.order}, {"network", a.network}, {"format", a.format}, {"outcome", a.outcome}, {"t", a.t}};
            // Keys with nothing to tell are left out here: an empty "skipped", and a latency or
            // nextRetry below 0.
            if (!a.skipped.empty()) j["skipped"] = a.skipped;
            if (a.latency >= 0) j["latency"] = Ms(a.latency);
            if (a.nextRetry >= 0) j["nextRetry"] = Ms(a.nextRetry);
            attempts.push_back(std::move(j));
        }
        json lifecycle = json::array();
        for (const InspectedEvent& e : q.lifecycle) {
            json j = {{"event", e.event}, {"network", e.network}, {"format", e.format}, {"t", e.t}, {"rt", e.rt}};
            if (!e.note.empty()) j["note"] = e.note;
            j["thread"] = e.offMainThread ? "network" : "main";
            // Real milliseconds vary from run to run: the hop is said only where there was one.
            if (e.offMainThread) j["hopMs"] = std::round(e.hopMs * 10) / 10;
            lifecycle.push_back(std::move(j));
        }
        requests.push_back(
            {{"id", q.id},
             {"format", q.format},
             {"placement", q.placement},
             {"cause", q.cause},
             {"t", q.t},
             {"rt", q.rt},
             {"consent", q.consent},
             {"beforeConsent", q.beforeConsent},
             {"faults", q.faults},
             {"scopedFaults", q.scopedFaults},
             {"forcedChains", q.forcedChains},
             {"switches", q.switches},
             {"attempts", std::move(attempts)},
             {"lifecycle", std::move(lifecycle)},
             {"rewards",
              {{"delivered", q.rewardsDelivered}, {"ignored", q.rewardsIgnored}, {"granted", q.rewardsGranted}}},
             {"outcome", q.outcome},
             {"reason", q.reason},
             {"flags", q.flags}});
    }
    // The faults in force now: the settings' own, as scenario steps and knobs have changed them.
    json settings = settings_;
    // Works on the copy, so settings_ keeps the configured values. When the engine or the hub is
    // gone, the faults fall back to those values, and "scopedFaults" and "forcedChains" are
    // missing from the settings.
    if (engine::Engine* e = engine::Engine::TryCurrent())
        if (sdk::ServiceHub* hub = e->GetSystem<sdk::ServiceHub>()) {
            settings["admob"]["faults"] = FaultsJson(hub->admobSimulator().faults());
            settings["max"]["faults"] = FaultsJson(hub->maxSimulator().faults());
            settings["scopedFaults"] = ScopedFaultsJson(*hub);
            settings["forcedChains"] = ForcedChainsJson();
        }
    // "run" is an object even when SetRun was not called, so a reader need not expect null.
    return {{"version", kAdInspectorDumpVersion},
            {"seed", seed_},
            {"simulators", SimulatorVersions()},
            {"settings", std::move(settings)},
            {"run", run_.is_null() ? json::object() : run_},
            {"units", std::move(units)},
            {"requests", std::move(requests)}};
}

bool AdInspector::WriteFile(const std::string& path) const {
    std::ofstream out(path, std::ios::trunc);
    if (out) out << Dump().dump(2) << "\n";
    // One test after the write covers both a file that did not open and a stream that failed while
    // writing.
    if (!out) {
        engine::Debug::LogError("Ad inspector: cannot write its dump to " + path);
        return false;
    }
    return true;
}

}  // namespace app
