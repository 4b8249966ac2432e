// {"expect": {...}}: checks one condition (Condition.h: an object, the scene, a text, a
// preference, log lines, trace records, the time scale, a freeze) and fails the step when it
// does not hold, saying what the game shows instead:
//   {"object": "MainMenuRoot", "active": true}  {"scene": "_main_menu"}
//   {"text": "TimerText", "equals": "01:59"}    {"pref": "Cash", "int": 50}
//   {"log": "Mission Started", "count": 1}
//   {"trace": "ad", "field": "event", "equals": "show", "where": {"format": "rewarded"}, "count": 1}
#include "app/steps/BuiltInSteps.h"
#include "app/steps/Condition.h"

namespace app::steps {

using nlohmann::json;

ScenarioStepKind ExpectStep() {
    ScenarioStepKind k;
    k.name = "expect";
    k.check = [](const json& step, const ScenarioStepCheck&) -> std::string {
        if (!step["expect"].is_object()) return "'expect' takes an object";
        Condition x;
        return ReadCondition(step["expect"], x);
    };
    k.run = [](const json& step, ScenarioStepContext& ctx) -> std::string {
        Condition x;
        if (auto err = ReadCondition(step["expect"], x); !err.empty()) return err;
        return ConditionMiss(x, ctx);
    };
    return k;
}

}  // namespace app::steps
