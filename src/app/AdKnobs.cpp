/*
 * Reads ad faults written as text, checks them and puts them in force in the ad simulators.
 * ResolveAdFaultScope finds whether a knob acts on a network, a format or a unit, CheckValue tries
 * its value on throwaway faults, and SetAdFault merges its one key into the faults at that level.
 * ParseAdFault works without a build and so lets an unknown scope through as a unit id;
 * CheckAdFault and SetAdFault resolve it again against the real build. Problems are returned as
 * text, "" meaning none.
 */
#include "app/AdKnobs.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/JsonReader.h"
#include "sdk/ServiceHub.h"
#include "sdk/ServiceSettings.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedMax.h"

namespace app {

namespace {

bool IsNetwork(const std::string& n) { return n == "admob" || n == "max"; }

// The keys that are on or off, for which FaultObject also takes 0 and 1.
bool IsFlagKey(const std::string& key) {
    return key == "noFill" || key == "failToShow" || key == "closeEarly" || key == "callbacksOffMainThread";
}

// The one-key fault object of the knob, as the fault readers take it.
nlohmann::json FaultObject(const AdFaultKnob& k) {
    // Parsed without exceptions: "true" becomes a boolean and "2.5" a number, while a bare word,
    // which is not JSON, is kept as a string. So no quotes are needed around it.
    nlohmann::json v = nlohmann::json::parse(k.value, nullptr, false);
    if (v.is_discarded()) v = k.value;
    // noFill=1 becomes true, but loadLatency=1 stays the number 1. Any other number for a flag,
    // such as 2, is passed on as it is for the fault reader to judge.
    if (IsFlagKey(k.key) && v.is_number_integer() && (v == 0 || v == 1)) v = v == 1;
    return nlohmann::json{{k.key, v}};
}

// The knob's value read as the level it acts on reads it: the network's faults take no null.
std::string CheckValue(const AdFaultKnob& k, const AdFaultTarget& t) {
    // The faults read into here are thrown away: only the problems count, and only the first of
    // them is returned.
    const nlohmann::json faults = FaultObject(k);
    engine::JsonProblems problems;
    const engine::JsonReader r(faults, problems, "the fault");
    if (t.level == AdFaultTarget::Level::Network) {
        if (faults[k.key].is_null()) return "null clears a format's or a unit's fault; the network's own takes a value";
        sdk::AdmobFaults f;
        sdk::ReadAdmobFaults(r, f);
    } else {
        sdk::AdFaultOverrides o;
        sdk::ReadAdFaultOverrides(r, o);
    }
    return problems.empty() ? "" : problems.first();
}

// Gives 'max.rewarded.noFill', or 'max.noFill' when the scope is empty.
std::string Named(const AdFaultKnob& k) {
    return "'" + k.network + (k.scope.empty() ? "" : "." + k.scope) + "." + k.key + "'";
}

}  // namespace

// The second value is the slot's name and the third the format it loads as, so two slots of one
// network can share a format. The false at the end marks a banner, which ResolveAdFaultScope
// refuses.
std::vector<AdUnitSlot> AdUnitSlots(const sdk::BuildSettings& build) {
    const sdk::AdmobUnits& a = build.admob.units;
    return {{"admob", "interstitial", "interstitial", a.interstitial},
            {"admob", "staticInterstitial", "interstitial", a.staticInterstitial},
            {"admob", "rewardedInterstitial", "rewardedInterstitial", a.rewardedInterstitial},
            {"admob", "rewarded", "rewarded", a.rewarded},
            {"admob", "appOpen", "appOpen", a.appOpen},
            {"admob", "appOpenAfterInter", "appOpen", a.appOpenAfterInter},
            {"admob", "banner", "banner", a.banner, false},
            {"admob", "bigBanner", "bigBanner", a.bigBanner, false},
            {"max", "interstitial", "interstitial", build.max.interstitialAdUnitId},
            {"max", "rewarded", "rewarded", build.max.rewardedAdUnitId},
            {"max", "banner", "banner", build.max.bannerAdUnitId, false}};
}

// Any name but "max" gets the AdMob list, so the network has to be checked first. The lists are
// static, which keeps the returned reference good.
const std::vector<std::string>& AdFaultFormats(const std::string& network) {
    static const std::vector<std::string> admob{"interstitial", "rewarded", "rewardedInterstitial", "appOpen"};
    static const std::vector<std::string> max{"interstitial", "rewarded"};
    return network == "max" ? max : admob;
}

std::string ResolveAdFaultScope(const std::string& network, const std::string& scope, const sdk::BuildSettings* build,
                                AdFaultTarget& out, bool unitsFirst) {
    if (!IsNetwork(network)) return "the networks are admob and max";
    // Set before the scope is looked at, so after a later error `out` still names the whole
    // network and must not be used.
    out = {network, AdFaultTarget::Level::Network, ""};
    if (scope.empty()) return "";
    const auto& formats = AdFaultFormats(network);
    const bool isFormat = std::find(formats.begin(), formats.end(), scope) != formats.end();
    // "interstitial" is both a format and a unit's name. By default it means the format, and with
    // it staticInterstitial too; with unitsFirst it means that one unit.
    if (isFormat && !unitsFirst) {
        out = {network, AdFaultTarget::Level::Format, scope};
        return "";
    }
    static const sdk::BuildSettings kNoBuild;
    for (const AdUnitSlot& u : AdUnitSlots(build ? *build : kNoBuild)) {
        // Ids are compared only when there is a build; without one a slot can be found by its name
        // alone.
        if (u.network != network || (u.name != scope && (!build || u.unitId != scope))) continue;
        if (!u.fullScreen) return "faults act on full-screen ads, not on banners";
        // Before the build is known a unit's name stands for its id.
        out = {network, AdFaultTarget::Level::Unit, build ? u.unitId : scope};
        return "";
    }
    if (!build) {
        out = {network, AdFaultTarget::Level::Unit, scope};  // a unit id, checked once the build is known
        return "";
    }
    std::string known;
    for (const std::string& f : formats) known += (known.empty() ? "" : ", ") + f;
    return "'" + scope + "' is not a full-screen format (" + known + "), a unit's name or a unit id of " + network;
}

std::string ParseAdFault(const std::string& text, AdFaultKnob& knob) {
    const auto eq = text.find('=');
    const std::string left = text.substr(0, eq);
    const auto first = left.find('.');
    // Only the first and last dots divide the text, so a scope may hold dots itself:
    // "max.a.b.noFill" has the scope "a.b". The dot in "admob.loadLatency=2.5" does not count, as
    // only the part before "=" is searched.
    const auto last = left.rfind('.');
    if (eq == std::string::npos || first == std::string::npos)
        return "'" + text +
               "' is not network.fault=value or network.format.fault=value (e.g. max.rewarded.noFill=true)";
    AdFaultKnob k;
    k.network = left.substr(0, first);
    k.scope = first == last ? "" : left.substr(first + 1, last - first - 1);
    k.key = left.substr(last + 1);
    k.value = text.substr(eq + 1);
    AdFaultTarget t;
    std::string err = ResolveAdFaultScope(k.network, k.scope, nullptr, t);
    if (err.empty()) err = CheckValue(k, t);
    if (!err.empty()) return "'" + text + "': " + err;
    // Written only now, so the caller's knob is unchanged after a problem.
    knob = k;
    return "";
}

std::string CheckAdFault(const std::string& text, const sdk::BuildSettings& build) {
    AdFaultKnob k;
    if (std::string err = ParseAdFault(text, k); !err.empty()) return err;
    AdFaultTarget t;
    std::string err = ResolveAdFaultScope(k.network, k.scope, &build, t);
    if (err.empty()) err = CheckValue(k, t);
    return err.empty() ? "" : "'" + text + "': " + err;
}

// Needs a running service hub. The table is the simulator's own, not a copy, so a change to it
// acts on that simulator.
sdk::AdFaultScopes& AdFaultScopesOf(const std::string& network) {
    sdk::ServiceHub& hub = sdk::ServiceHub::Get();
    return network == "max" ? hub.maxSimulator().faultScopes() : hub.admobSimulator().faultScopes();
}

std::string SetAdFault(const AdFaultKnob& k) {
    sdk::ServiceHub& hub = sdk::ServiceHub::Get();
    AdFaultTarget t;
    std::string err = ResolveAdFaultScope(k.network, k.scope, &hub.build(), t);
    if (err.empty()) err = CheckValue(k, t);
    if (!err.empty()) return Named(k) + ": " + err;
    const nlohmann::json faults = FaultObject(k);
    engine::JsonProblems problems;
    const engine::JsonReader r(faults, problems, "the fault");
    if (t.level == AdFaultTarget::Level::Network) {
        // Starts from the faults in force, so only the knob's key changes: setting loadLatency
        // leaves a noFill set earlier as it was. The simulator gets the result only once the read
        // has succeeded.
        sdk::AdmobFaults f = k.network == "admob" ? hub.admobSimulator().faults() : hub.maxSimulator().faults();
        if (!sdk::ReadAdmobFaults(r, f)) return Named(k) + ": " + problems.first();
        if (k.network == "admob")
            hub.admobSimulator().SetFaults(f);
        else
            hub.maxSimulator().SetFaults(f);
        return "";
    }
    const sdk::AdFaultScopes::Level level = t.TableLevel();
    sdk::AdFaultScopes& scopes = AdFaultScopesOf(k.network);
    // Merged in the same way: the other keys this format or unit already overrides are kept.
    sdk::AdFaultOverrides o = scopes.Get(level, t.name);
    if (!sdk::ReadAdFaultOverrides(r, o)) return Named(k) + ": " + problems.first();
    scopes.Set(level, t.name, o);
    return "";
}

// The empty scope makes this a fault of the whole network.
std::string SetAdFault(const std::string& network, const std::string& key, const std::string& value) {
    return SetAdFault(AdFaultKnob{network, "", key, value});
}

}  // namespace app
