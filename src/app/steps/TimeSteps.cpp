// {"wait": 2.5} game seconds at the time scale the step starts with, run as frames (a freeze
// that begins meanwhile stops game time for the rest of them); an error while the game is
// frozen unless the step says {"frozen": true}, which waits real seconds and expects the freeze.
// {"waitReal": 1} real seconds of frames; {"frames": 3} a number of frames.
#include "app/ScenarioRunner.h"
#include "app/steps/BuiltInSteps.h"
#include "app/steps/StepValues.h"
#include "platform/core/Engine.h"

namespace app::steps {

using nlohmann::json;

ScenarioStepKind WaitStep() {
    ScenarioStepKind k;
    k.name = "wait";
    k.keys = {"frozen"};
    k.check = [](const json& step, const ScenarioStepCheck&) {
        return ReadValue(step, [](const engine::JsonReader& r) {
            double seconds = 0;
            bool frozen = false;
            if (r.Field("wait").Number(0, kScenarioMaxWaitSeconds, seconds)) r.Optional("frozen", frozen);
        });
    };
    k.run = [](const json& step, ScenarioStepContext& ctx) -> std::string {
        const double seconds = step["wait"].get<double>();
        const bool expectFrozen = step.value("frozen", false);
        engine::Engine& e = ctx.engine();
        const float scale = e.timeScale();
        const bool frozen = e.IsFrozen() || scale <= 0;
        if (frozen && !expectFrozen)
            return "'wait' while the game is frozen would pass no game time; write {\"wait\": " + Num(seconds) +
                   ", \"frozen\": true} when the freeze is expected";
        if (!frozen && expectFrozen) return "'wait' expected the game to be frozen, and it is not";
        long long frames = 0;
        if (auto err = FramesFor("wait", seconds, frozen ? 1.0 : scale, ctx.frameSeconds(), frames); !err.empty())
            return err;
        ctx.RunFrames(frames);
        return "";
    };
    return k;
}

ScenarioStepKind WaitRealStep() {
    ScenarioStepKind k;
    k.name = "waitReal";
    k.check = [](const json& step, const ScenarioStepCheck&) {
        return ReadValue(step, [](const engine::JsonReader& r) {
            double seconds = 0;
            r.Field("waitReal").Number(0, kScenarioMaxWaitSeconds, seconds);
        });
    };
    k.run = [](const json& step, ScenarioStepContext& ctx) -> std::string {
        long long frames = 0;
        if (auto err = FramesFor("waitReal", step["waitReal"].get<double>(), 1.0, ctx.frameSeconds(), frames);
            !err.empty())
            return err;
        ctx.RunFrames(frames);
        return "";
    };
    return k;
}

ScenarioStepKind FramesStep() {
    ScenarioStepKind k;
    k.name = "frames";
    k.check = [](const json& step, const ScenarioStepCheck&) {
        return ReadValue(step, [](const engine::JsonReader& r) {
            long long frames = 0;
            r.Field("frames").Whole(0, kScenarioMaxStepFrames, frames);
        });
    };
    k.run = [](const json& step, ScenarioStepContext& ctx) -> std::string {
        ctx.RunFrames(step["frames"].get<long long>());
        return "";
    };
    return k;
}

}  // namespace app::steps
