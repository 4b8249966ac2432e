// {"pause": true} {"focus": false}: one notice each. {"app": "background" | "foreground"}: leave
// or come back, with focus and pause notices in a phone's order (the ad network hears of it too).
#include "app/steps/BuiltInSteps.h"
#include "app/steps/StepValues.h"
#include "platform/core/Engine.h"

namespace app::steps {

using nlohmann::json;

namespace {

ScenarioStepKind Notice(const char* name, void (engine::Engine::*notify)(bool)) {
    ScenarioStepKind k;
    k.name = name;
    k.check = [name = std::string(name)](const json& step, const ScenarioStepCheck&) {
        return ReadValue(step, [&name](const engine::JsonReader& r) {
            bool on = false;
            r.Field(name).Flag(on);
        });
    };
    k.run = [name = std::string(name), notify](const json& step, ScenarioStepContext& ctx) -> std::string {
        (ctx.engine().*notify)(step[name].get<bool>());
        return "";
    };
    return k;
}

}  // namespace

ScenarioStepKind PauseStep() { return Notice("pause", &engine::Engine::SetApplicationPause); }
ScenarioStepKind FocusStep() { return Notice("focus", &engine::Engine::SetApplicationFocus); }

ScenarioStepKind AppStep() {
    ScenarioStepKind k;
    k.name = "app";
    k.check = [](const json& step, const ScenarioStepCheck&) -> std::string {
        const json& v = step["app"];
        return v == json("background") || v == json("foreground") ? "" : "'app' takes \"background\" or \"foreground\"";
    };
    k.run = [](const json& step, ScenarioStepContext& ctx) -> std::string {
        ctx.engine().SetApplicationBackground(step["app"] == json("background"));
        return "";
    };
    return k;
}

}  // namespace app::steps
