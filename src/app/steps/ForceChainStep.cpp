// {"forceChain": {"rewarded": ["admobRewardedInterstitial"], "interstitial": "default"}}: the
// ad sources the named chains go through from the next request on, in this order ("default": the
// game's own again), as --force-chain sets them. The whole step is checked before any of it is
// applied: a step that fails changes nothing.
#include "app/AdForcedChains.h"
#include "app/steps/BuiltInSteps.h"

namespace app::steps {

using nlohmann::json;

namespace {

std::string Read(const json& v, std::vector<ForcedChain>& out) {
    if (!v.is_object() || v.empty())
        return "'forceChain' takes an object of chains (interstitial, rewarded, rewardOnClose) and their sources";
    for (auto it = v.begin(); it != v.end(); ++it) {
        ForcedChain c{it.key(), {}};
        const json& sources = it.value();
        if (sources != json("default")) {
            if (!sources.is_array() || sources.empty())
                return "'forceChain." + it.key() + "' takes a list of sources or \"default\"";
            for (const json& s : sources) {
                if (!s.is_string()) return "'forceChain." + it.key() + "' takes source names";
                c.sources.push_back(s.get<std::string>());
            }
        }
        if (std::string err = CheckForcedChain(c); !err.empty()) return "'forceChain': " + err;
        out.push_back(std::move(c));
    }
    return "";
}

}  // namespace

ScenarioStepKind ForceChainStep() {
    ScenarioStepKind k;
    k.name = "forceChain";
    k.check = [](const json& step, const ScenarioStepCheck&) {
        std::vector<ForcedChain> chains;
        return Read(step["forceChain"], chains);
    };
    k.run = [](const json& step, ScenarioStepContext&) -> std::string {
        std::vector<ForcedChain> chains;
        if (std::string err = Read(step["forceChain"], chains); !err.empty()) return err;
        for (const ForcedChain& c : chains) SetForcedChain(c);  // checked above: cannot fail
        return "";
    };
    return k;
}

}  // namespace app::steps
