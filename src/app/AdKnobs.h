// The ad fault knobs: a fault (the keys of sdk::AdmobFaults: noFill, loadLatency, failToShow,
// closeEarly, reward, callbacksOffMainThread) set on a running simulator for one network, one of
// its full-screen formats or one of its units, so the next load and show follow it without a
// restart. The developer overlay's ads page, the --fault option, a scenario's "sim" step and
// tests set them through here.
#pragma once

#include <string>
#include <vector>

#include "sdk/AdFaultScopes.h"

namespace sdk {
struct BuildSettings;
}

namespace app {

// One ad unit of the build, by the name the inspector shows it under ("staticInterstitial").
struct AdUnitSlot {
    std::string network;  // "admob" or "max"
    std::string name;
    std::string format;  // the network's format its ads load as ("interstitial", "appOpen", "banner", ...)
    std::string unitId;
    bool fullScreen = true;
};
// Every unit of both networks' build settings, in the inspector's order.
std::vector<AdUnitSlot> AdUnitSlots(const sdk::BuildSettings& build);
// The full-screen formats of `network` a fault can name.
const std::vector<std::string>& AdFaultFormats(const std::string& network);

// What a knob's scope names on a network: the network itself, a format or a unit id.
struct AdFaultTarget {
    enum class Level { Network, Format, Unit };
    std::string network;
    Level level = Level::Network;
    std::string name;  // the format, or the unit id

    // The simulators' table level of a format's or unit's target.
    sdk::AdFaultScopes::Level TableLevel() const {
        return level == Level::Format ? sdk::AdFaultScopes::Level::Format : sdk::AdFaultScopes::Level::Unit;
    }
};

// Resolves `scope` of `network`: "" the network; a full-screen format; a unit's name
// (AdUnitSlot::name) or id. A name that is both a format and a unit's ("interstitial") is the
// format, or with `unitsFirst` the unit. Without `build` (options checked before the settings
// are read) a scope that is neither is taken as a unit id, checked when set. Returns the
// problem (naming neither network nor scope: the caller says which), or "".
std::string ResolveAdFaultScope(const std::string& network, const std::string& scope, const sdk::BuildSettings* build,
                                AdFaultTarget& out, bool unitsFirst = false);

struct AdFaultKnob {
    std::string network;  // "admob" or "max"
    std::string scope;    // see ResolveAdFaultScope
    std::string key;
    // JSON text: true, 2.5, "twice"; a bare word is taken as a string, 1 and 0 as true and false
    // for the keys that are; null clears a format's or unit's key (the level above's again).
    std::string value;
};

// "network.key=value", "network.format.key=value" or "network.unit.key=value" (the --fault
// option's forms, e.g. max.rewarded.noFill=true, admob.staticInterstitial.reward=twice),
// checked without a running game: the problem, or "" with the parts in `knob`.
std::string ParseAdFault(const std::string& text, AdFaultKnob& knob);
// ParseAdFault, with a unit's scope resolved against `build` as well: a scope that names no
// unit of the network there (a misspelt format or unit) is a problem before anything runs,
// rather than a fault refused once the game is up.
std::string CheckAdFault(const std::string& text, const sdk::BuildSettings& build);

// Sets the knob on the running simulators. Returns the problem, naming the knob, or "" when it
// was set; on a problem nothing changes.
std::string SetAdFault(const AdFaultKnob& knob);
// The network-wide form.
std::string SetAdFault(const std::string& network, const std::string& key, const std::string& value);

// The fault table of a format or unit of `network` on the running simulators.
sdk::AdFaultScopes& AdFaultScopesOf(const std::string& network);

}  // namespace app
