// {"sim": {"admob": {"rewarded": {"fillRate": 0, "loadLatency": 3}},
//          "max": {"interstitial": {"showFailureRate": 1, "rewardRate": 0}},
//          "reachability": "none", "remote": {"key": "value"}, "fetch": ["error", "success"]}}
// Ad outcomes per network and format (the simulation settings' keys; for ads loaded from then
// on; a later step changes only the keys it names), the device's reachability, the active
// remote values (exactly these, at once), the outcomes of the next remote-value fetches.
// "duplicateCallbacks" is refused: not supported yet. Each network also takes its faults (the
// keys of sdk::AdmobFaults one by one, or as "faults": {...}); the mediation network the name of
// the network that serves its fills ("servedBy"); and one of them an action on the ad on screen:
// "closeNow" (its close button) or "watchToEnd" (the end of its watch time).
// A format's object may hold "faults" of that format alone, and a network's "units" the faults
// of single units by name or id: {"sim": {"max": {"rewarded": {"faults": {"noFill": true}}},
// "admob": {"units": {"staticInterstitial": {"failToShow": true}}}}}; a key set to null there
// is the network's again.
//
// The whole step is read into a plan before any of it is applied, and applying cannot fail: a
// step that fails changes nothing.
#include <cmath>
#include <map>
#include <optional>
#include <set>

#include "app/AdKnobs.h"
#include "app/ScenarioRunner.h"
#include "app/steps/BuiltInSteps.h"
#include "app/steps/NetworkSteps.h"
#include "app/steps/StepValues.h"
#include "platform/core/JsonReader.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedAdScreen.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedFirebase.h"
#include "sdk/SimulatedMax.h"

namespace app::steps {

using nlohmann::json;

namespace {

// What this run's 'sim' steps set per network and format.
struct SimRunState {
    std::map<std::pair<std::string, std::string>, sdk::AdFormatSimulation> adFormats;
};

// A read step. `live` is false while the scenario is checked: values start from defaults, and
// what depends on the moment (an ad on screen) is not looked at.
struct SimPlan {
    struct AdChange {
        std::string network, format;
        sdk::AdFormatSimulation f;
    };
    std::vector<AdChange> ads;
    sdk::AdmobFaults faults[2];  // admob, max
    bool faultsSet[2] = {false, false};
    struct ScopedFaults {
        AdFaultTarget target;
        sdk::AdFaultOverrides o;
    };
    std::vector<ScopedFaults> scoped;  // formats' and units' faults
    std::optional<std::string> servedBy;
    std::string screenAction, screenActionNetwork;  // "closeNow" or "watchToEnd", of which network
    std::optional<std::map<std::string, std::string>> remote;
    std::vector<std::string> fetches;
    const json* reachability = nullptr;
};

const std::map<std::string, std::set<std::string>>& AdFormats() {
    static const std::map<std::string, std::set<std::string>> formats{
        {"admob",
         {"interstitial", "staticInterstitial", "rewarded", "rewardedInterstitial", "appOpen", "banner", "bigBanner"}},
        {"max", {"interstitial", "rewarded", "banner"}}};
    return formats;
}

const std::set<std::string>& FetchOutcomes() {
    static const std::set<std::string> outcomes{"success", "throttled", "error", "pending", "faulted", "canceled"};
    return outcomes;
}

// A format's settings before this step: what this run set, else the simulation settings.
sdk::AdFormatSimulation CurrentFormat(const std::string& network, const std::string& format, const SimRunState* state) {
    if (!state) return {};
    if (auto it = state->adFormats.find({network, format}); it != state->adFormats.end()) return it->second;
    const sdk::ServiceHub& hub = sdk::ServiceHub::Get();
    return network == "admob" ? hub.simulation().admob.Format(format) : hub.simulation().max.Format(format);
}

// Keys of a network's object besides its formats: its faults, the fault object, the ad on screen,
// and for the mediation network the network that serves its fills.
bool IsScriptKey(const std::string& network, const std::string& key) {
    return sdk::AdmobFaultKeys().count(key) || key == "faults" || key == "closeNow" || key == "watchToEnd" ||
           (network == "max" && key == "servedBy");
}

// An action on the ad on screen, or the serving network, into the plan.
std::string AdAction(const std::string& network, const std::string& key, const json& v, bool live, SimPlan& plan) {
    const std::string name = "'" + network + "." + key + "'";
    if (key == "servedBy") {
        if (!v.is_string() || v.get<std::string>().empty()) return name + " takes a network name";
        plan.servedBy = v.get<std::string>();
        return "";
    }
    if (v != json(true)) return name + " takes true";
    if (!plan.screenAction.empty())
        return name + " and '" + plan.screenActionNetwork + "." + plan.screenAction +
               "' both act on the ad on screen; a step takes one";
    if (live && !sdk::SimulatedAdScreen::Current()) return name + ": no ad on screen";
    plan.screenAction = key;
    plan.screenActionNetwork = network;
    return "";
}

// A network's faults: the "faults" object, then the fault keys of its own object over it.
void AdFaults(const engine::JsonReader& net, int n, SimPlan& plan) {
    bool any = net.Has("faults");
    for (const std::string& k : sdk::AdmobFaultKeys()) any = any || net.Has(k);
    if (!any) return;
    if (net.Has("faults") && !sdk::ReadAdmobFaults(net.Field("faults"), plan.faults[n])) return;
    if (sdk::ReadAdmobFaultKeys(net, plan.faults[n])) plan.faultsSet[n] = true;
}

// The faults of one format or unit (`scope`) over what it has now, into the plan.
void ScopedFaults(const engine::JsonReader& r, const std::string& network, const std::string& scope, bool unitsFirst,
                  bool live, SimPlan& plan) {
    AdFaultTarget target;
    const sdk::BuildSettings* build = live ? &sdk::ServiceHub::Get().build() : nullptr;
    if (std::string err = ResolveAdFaultScope(network, scope, build, target, unitsFirst); !err.empty()) {
        r.problems().Add(r.Where() + ": " + err);
        return;
    }
    const sdk::AdFaultScopes::Level level = target.TableLevel();
    // A step that names the same scope twice builds on its own first change.
    sdk::AdFaultOverrides o = live ? AdFaultScopesOf(network).Get(level, target.name) : sdk::AdFaultOverrides{};
    for (const auto& c : plan.scoped)
        if (c.target.network == network && c.target.level == target.level && c.target.name == target.name) o = c.o;
    if (sdk::ReadAdFaultOverrides(r, o)) plan.scoped.push_back({target, o});
}

void Units(const engine::JsonReader& units, const std::string& network, bool live, SimPlan& plan) {
    if (!units.value().is_object() || units.value().empty()) {
        units.Fail("takes an object of units (by name or id) and their faults");
        return;
    }
    for (auto u = units.value().begin(); u != units.value().end() && units.problems().empty(); ++u)
        ScopedFaults(units.Field(u.key()), network, u.key(), true, live, plan);
}

// The formats and the script keys of one network's object.
void Network(const engine::JsonReader& net, const std::string& network, const SimRunState* state, SimPlan& plan) {
    const json& v = net.value();
    if (!v.is_object() || v.empty()) {
        net.Fail("takes an object of ad formats");
        return;
    }
    for (auto f = v.begin(); f != v.end() && net.problems().empty(); ++f) {
        const std::string& key = f.key();
        if (key == "closeNow" || key == "watchToEnd" || (network == "max" && key == "servedBy")) {
            if (auto err = AdAction(network, key, f.value(), state != nullptr, plan); !err.empty())
                net.problems().Add(err);
        } else if (IsScriptKey(network, key)) {
            continue;  // faults: read together below
        } else if (key == "units") {
            Units(net.Field(key), network, state != nullptr, plan);
        } else if (!AdFormats().at(network).count(key)) {
            net.problems().Add("unknown ad format '" + engine::ShownText(key) + "' of '" + network + "'");
        } else if (!f.value().is_object() || f.value().empty()) {
            net.Field(key).Fail("takes an object of outcomes");
        } else if (f.value().contains("duplicateCallbacks")) {
            net.Field(key)
                .Field("duplicateCallbacks")
                .Fail("is not supported yet: the ad simulators cannot repeat a callback");
        } else {
            sdk::AdFormatSimulation format = CurrentFormat(network, key, state);
            const engine::JsonReader fr = net.Field(key);
            if (!sdk::ReadAdFormatSimulation(fr, format, {"faults"})) continue;
            if (fr.value().size() > (fr.Has("faults") ? 1u : 0u)) plan.ads.push_back({network, key, format});
            if (fr.value().contains("faults"))
                ScopedFaults(fr.Field("faults"), network, key, false, state != nullptr, plan);
        }
    }
    if (net.problems().empty()) AdFaults(net, network == "admob" ? 0 : 1, plan);
}

std::string Remote(const json& v, SimPlan& plan) {
    if (!v.is_object()) return "'remote' takes an object of remote values";
    plan.remote.emplace();
    for (auto r = v.begin(); r != v.end(); ++r) {
        if (r.value().is_string())
            (*plan.remote)[r.key()] = r.value().get<std::string>();
        else if (r.value().is_boolean() || (r.value().is_number() && std::isfinite(r.value().get<double>())))
            (*plan.remote)[r.key()] = r.value().dump();
        else
            return "remote value '" + r.key() + "' takes a text, a number or true/false";
    }
    return "";
}

std::string Fetch(const json& v, SimPlan& plan) {
    const json list = v.is_string() ? json::array({v}) : v;
    if (!list.is_array() || list.empty()) return "'fetch' takes an outcome or a list of outcomes";
    for (const json& o : list) {
        if (!o.is_string() || !FetchOutcomes().count(o.get<std::string>()))
            return "'fetch' outcomes are success, throttled, error, pending, faulted, canceled";
        plan.fetches.push_back(o.get<std::string>());
    }
    return "";
}

// Reads the step; `state` is null while the scenario is checked.
std::string Read(const json& s, const SimRunState* state, SimPlan& plan) {
    if (!s.is_object() || s.empty()) return "'sim' takes an object of simulator settings";
    if (state) {
        plan.faults[0] = sdk::ServiceHub::Get().admobSimulator().faults();
        plan.faults[1] = sdk::ServiceHub::Get().maxSimulator().faults();
    }
    for (auto it = s.begin(); it != s.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        std::string err;
        if (AdFormats().count(key)) {
            err = ReadValue(s, [&](const engine::JsonReader& r) { Network(r.Field(key), key, state, plan); });
        } else if (key == "reachability") {
            err = CheckReachability(v);
            plan.reachability = &v;
        } else if (key == "remote") {
            err = Remote(v, plan);
        } else if (key == "fetch") {
            err = Fetch(v, plan);
        } else {
            err = "unknown key '" + key + "' in a 'sim' step";
        }
        if (!err.empty()) return err;
    }
    return "";
}

void Apply(const SimPlan& plan, SimRunState& state) {
    sdk::ServiceHub& hub = sdk::ServiceHub::Get();
    if (plan.reachability) SetReachability(*plan.reachability);
    for (auto& a : plan.ads) {
        state.adFormats[{a.network, a.format}] = a.f;
        if (a.network == "admob")
            hub.admobSimulator().SetFormat(a.format, a.f);
        else
            hub.maxSimulator().SetFormat(a.format, a.f);
    }
    if (plan.faultsSet[0]) hub.admobSimulator().SetFaults(plan.faults[0]);
    if (plan.faultsSet[1]) hub.maxSimulator().SetFaults(plan.faults[1]);
    for (const auto& c : plan.scoped) AdFaultScopesOf(c.target.network).Set(c.target.TableLevel(), c.target.name, c.o);
    if (plan.servedBy) hub.maxSimulator().SetNetworks({sdk::ServingNetwork{*plan.servedBy, 1}});
    if (plan.remote) hub.firebaseSimulator().ActivateValues(*plan.remote);
    for (auto& o : plan.fetches) hub.firebaseSimulator().ScriptFetchOutcome(o);
    // Last: closing the ad may call back into the game at once.
    if (sdk::SimulatedAdScreen* screen = sdk::SimulatedAdScreen::Current(); screen && !plan.screenAction.empty()) {
        if (plan.screenAction == "closeNow")
            screen->Close();
        else
            screen->WatchToEnd();
    }
}

}  // namespace

ScenarioStepKind SimStep() {
    ScenarioStepKind k;
    k.name = "sim";
    k.check = [](const json& step, const ScenarioStepCheck&) {
        SimPlan plan;
        return Read(step["sim"], nullptr, plan);
    };
    k.run = [](const json& step, ScenarioStepContext& ctx) {
        SimRunState& state = ctx.RunState<SimRunState>();
        SimPlan plan;
        std::string err = Read(step["sim"], &state, plan);
        if (err.empty()) Apply(plan, state);
        return err;
    };
    return k;
}

}  // namespace app::steps
