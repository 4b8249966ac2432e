/*
 * Lets a caller replace the source order of an ad chain, given as text or as a ForcedChain, and
 * lists the chains that differ from their defaults. Text passes through ParseForcedChain, and
 * SetForcedChain checks its argument again, so a chain built by hand meets the same rules. The
 * default orders decide which sources a chain may name. Errors come back as text, and an empty
 * string means success.
 */
#include "app/AdForcedChains.h"

#include <algorithm>

#include "ads/AdChain.h"
#include "platform/core/Debug.h"

namespace app {

using BrimCode::AdsManager::AdChain;
using BrimCode::AdsManager::AdChainOrders;
using BrimCode::AdsManager::AdSourceKind;

namespace {

using Kinds = std::vector<AdSourceKind>;

// The order of `orders` a chain name names; nullptr for none.
Kinds* OrderOf(AdChainOrders& orders, const std::string& name) {
    // The pointer leads into the caller's struct, so writing through it changes that order in
    // place. Callers here dereference it untested because their names come from ForcibleChains or
    // were checked against it; a chain added there needs a branch here too.
    if (name == "interstitial") return &orders.interstitial;
    if (name == "rewarded") return &orders.rewarded;
    if (name == "rewardOnClose") return &orders.rewardOnClose;
    return nullptr;
}

// SetForcedChain turns names back into kinds through this list. A kind used in a default order but
// absent here would pass the check and then be silently left out of the forced order.
const std::vector<AdSourceKind>& AllKinds() {
    using K = AdSourceKind;
    static const std::vector<AdSourceKind> kinds{
        K::MaxInterstitial, K::AdmobInterstitial,         K::AdmobStaticInterstitial, K::MaxRewarded,
        K::AdmobRewarded,   K::AdmobRewardedInterstitial, K::InterstitialOnClose,     K::GrantWithoutAd};
    return kinds;
}

std::vector<std::string> Names(const Kinds& kinds) {
    std::vector<std::string> out;
    for (AdSourceKind k : kinds) out.push_back(BrimCode::AdsManager::SourceKindName(k));
    return out;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

}  // namespace

const std::vector<std::pair<std::string, std::vector<std::string>>>& ForcibleChains() {
    // The sources each order may hold are the framework's own for it: a source serves the show
    // operation its order calls.
    static const std::vector<std::pair<std::string, std::vector<std::string>>> chains = [] {
        AdChainOrders d = AdChainOrders::Default();
        return std::vector<std::pair<std::string, std::vector<std::string>>>{{"interstitial", Names(d.interstitial)},
                                                                             {"rewarded", Names(d.rewarded)},
                                                                             {"rewardOnClose", Names(d.rewardOnClose)}};
    }();
    return chains;
}

// An empty source list passes; SetForcedChain takes it as a request for the default order.
std::string CheckForcedChain(const ForcedChain& chain) {
    const auto& chains = ForcibleChains();
    auto it = std::find_if(chains.begin(), chains.end(), [&](const auto& c) { return c.first == chain.order; });
    if (it == chains.end()) return "'" + chain.order + "': the chains are interstitial, rewarded and rewardOnClose";
    for (std::size_t i = 0; i < chain.sources.size(); ++i) {
        const std::string& s = chain.sources[i];
        if (std::find(it->second.begin(), it->second.end(), s) == it->second.end())
            return "'" + s + "' is not a source of the " + chain.order + " chain (" + Joined(it->second) + ")";
        // Searches only the entries before this one, so the first use of a name passes and its
        // repetition is refused: in a, b, a the third entry fails.
        if (std::find(chain.sources.begin(), chain.sources.begin() + static_cast<long>(i), s) !=
            chain.sources.begin() + static_cast<long>(i))
            return "'" + s + "' is named twice in the " + chain.order + " chain";
    }
    return "";
}

// On failure `out` keeps its old value; it is assigned only after the whole text has passed the
// check.
std::string ParseForcedChain(const std::string& text, ForcedChain& out) {
    const auto eq = text.find('=');
    // Both sides of the first "=" must hold something: "rewarded", "=x" and "rewarded=" are all
    // refused.
    if (eq == std::string::npos || eq == 0 || eq + 1 == text.size())
        return "'" + text + "' is not chain=source,source... (e.g. rewarded=admobRewardedInterstitial)";
    ForcedChain c;
    c.order = text.substr(0, eq);
    const std::string list = text.substr(eq + 1);
    // The word "default" leaves the sources empty, which selects the game's own order.
    if (list != "default") {
        std::size_t from = 0;
        // The bound includes the list's size so that a trailing comma yields a last, empty name
        // for the check to judge. For "a," the passes start at 0 and 2 and give "a" and "".
        while (from <= list.size()) {
            const auto comma = std::min(list.find(',', from), list.size());
            c.sources.push_back(list.substr(from, comma - from));
            from = comma + 1;
        }
    }
    if (std::string err = CheckForcedChain(c); !err.empty()) return "'" + text + "': " + err;
    out = c;
    return "";
}

std::string SetForcedChain(const ForcedChain& chain) {
    if (std::string err = CheckForcedChain(chain); !err.empty()) return err;
    // All the orders are read, one is changed and the set is written back, so chains forced
    // earlier stay in force.
    AdChainOrders orders = AdChain::Orders();
    AdChainOrders defaults = AdChainOrders::Default();
    Kinds& order = *OrderOf(orders, chain.order);
    if (chain.sources.empty()) {
        order = *OrderOf(defaults, chain.order);
    } else {
        order.clear();
        for (const std::string& s : chain.sources)
            for (AdSourceKind k : AllKinds())
                if (s == BrimCode::AdsManager::SourceKindName(k)) order.push_back(k);
    }
    AdChain::SetOrders(std::move(orders));
    engine::Debug::Log("Ads: the " + chain.order + " chain is now " +
                       (chain.sources.empty() ? "the game's own" : Joined(chain.sources) + " (forced)"));
    return "";
}

nlohmann::json ForcedChainsJson() {
    nlohmann::json out = nlohmann::json::object();
    AdChainOrders now = AdChain::Orders();
    AdChainOrders defaults = AdChainOrders::Default();
    for (const auto& [name, sources] : ForcibleChains()) {
        const Kinds& order = *OrderOf(now, name);
        // Compares the orders themselves, so a chain forced to exactly its default order is not
        // listed. With nothing changed the result is an empty object.
        if (order != *OrderOf(defaults, name)) out[name] = Names(order);
    }
    return out;
}

}  // namespace app
