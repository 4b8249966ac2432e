// Forced chains of ad sources, the ad inspector's: the order of sources one kind of request goes
// through, replaced for the rest of the run, to show one network's format alone or to try the
// sources in another order. A forced request keeps its own context: the facade still makes it
// with its placement and cause under the consent then in force, and a source that a remote
// switch refuses is still refused (and recorded so). Set from --force-chain, a scenario's
// "forceChain" step and the developer overlay's Ads page, all through SetForcedChain; the
// inspector records the orders in force with each request and in its dump.
//
// Main thread (the chain's orders are the main thread's).
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace app {

struct ForcedChain {
    // Which requests: "interstitial", "rewarded", or "rewardOnClose" (the interstitial shown for
    // a reward, or not).
    std::string order;
    // The sources in their order, by their names in the trace ("maxRewarded",
    // "admobRewardedInterstitial", ...); empty: the framework's own order again.
    std::vector<std::string> sources;
};

// The orders and the sources each may hold, in the framework's own order.
const std::vector<std::pair<std::string, std::vector<std::string>>>& ForcibleChains();

// "rewarded=admobRewardedInterstitial" (that source alone), "rewarded=admobRewarded,maxRewarded"
// (an order), "rewarded=default" (the framework's own): the --force-chain option's form, checked
// without a running game. Returns the problem, or "" with the chain in `out`.
std::string ParseForcedChain(const std::string& text, ForcedChain& out);
// The same checks for a chain given as data (a scenario step).
std::string CheckForcedChain(const ForcedChain& chain);

// Puts the chain in force from the next request on. Returns the problem, naming it, or "" when
// it was set; on a problem nothing changes.
std::string SetForcedChain(const ForcedChain& chain);

// The running game's orders that differ from the framework's, as {"rewarded": [sources...]};
// an empty object when none does.
nlohmann::json ForcedChainsJson();

}  // namespace app
