// Steps that wait on, branch on and repeat by a condition (Condition.h), and named blocks:
// {"waitUntil": {condition}, "within": 30}
//     frames until the condition holds (none when it holds at once), at most `within` game
//     seconds (0..3600); while the game is frozen real seconds count instead, so a freeze cannot
//     make a wait endless. Overrun fails the step naming the condition and what the game showed.
// {"if": {condition}, "then": [steps], "else": [steps]}   "else" optional
// {"repeat": [steps], "times": 3}
// {"repeat": [steps], "until": {condition}, "max": 20}
//     the steps again and again until the condition holds after a pass, at most `max` passes
//     (1..10000, default 100); not holding then fails the step. A pass with a failed step ends
//     the loop.
// {"call": "name"}   the steps of the scenario's block of that name ("blocks": {"name": [...]}),
//     as part of this step; blocks may call blocks, 16 deep at most.
// Log and trace conditions count what came after the step began ("since": "step", the default
// of waitUntil and repeat) or since the run began ("since": "run", the default of if).
#include "app/ScenarioRunner.h"
#include "app/steps/BuiltInSteps.h"
#include "app/steps/Condition.h"
#include "app/steps/StepValues.h"
#include "platform/core/Engine.h"

namespace app::steps {

using nlohmann::json;

namespace {

constexpr int kMaxCallDepth = 16;
constexpr long long kMaxRepeatPasses = 10000;

// Where a condition's log lines and trace records start counting.
struct Since {
    std::size_t logs = 0, records = 0;
};

std::string CheckSince(const json& step) {
    if (!step.contains("since")) return "";
    const json& v = step["since"];
    return v == json("step") || v == json("run") ? "" : "'since' takes \"step\" or \"run\"";
}

Since SinceOf(const json& step, ScenarioStepContext& ctx, bool stepByDefault) {
    const bool fromStep = step.contains("since") ? step["since"] == json("step") : stepByDefault;
    if (!fromStep) return {};
    return {ctx.logLines().size(), ctx.traceRecords().size()};
}

std::string CheckCondition(const json& step, const char* key) {
    Condition c;
    if (auto err = ReadCondition(step[key], c); !err.empty()) return "'" + std::string(key) + "': " + err;
    return CheckSince(step);
}

std::string Miss(const json& x, ScenarioStepContext& ctx, const Since& since) {
    Condition c;
    ReadCondition(x, c);
    return ConditionMiss(c, ctx, since.logs, since.records);
}

struct CallDepth {
    int depth = 0;
};

}  // namespace

ScenarioStepKind WaitUntilStep() {
    ScenarioStepKind k;
    k.name = "waitUntil";
    k.keys = {"within", "since"};
    k.check = [](const json& step, const ScenarioStepCheck&) -> std::string {
        if (!step.contains("within")) return "'waitUntil' needs a budget: \"within\": game seconds";
        double within = 0;
        if (auto err = ReadValue(
                step,
                [&](const engine::JsonReader& r) { r.Field("within").Number(0, kScenarioMaxWaitSeconds, within); });
            !err.empty())
            return err;
        return CheckCondition(step, "waitUntil");
    };
    k.run = [](const json& step, ScenarioStepContext& ctx) -> std::string {
        const json& x = step["waitUntil"];
        const double within = step["within"].get<double>();
        const Since since = SinceOf(step, ctx, true);
        engine::Engine& e = ctx.engine();
        double spent = 0;
        for (long long frame = 0; frame < kScenarioMaxStepFrames; ++frame) {
            const std::string miss = Miss(x, ctx, since);
            if (miss.empty()) return "";
            if (spent >= within - 1e-9)
                return x.dump() + " did not hold within " + Num(within) + " game seconds: " + miss;
            const bool frozen = e.IsFrozen() || e.timeScale() <= 0;
            if (!ctx.Frame()) return "";
            spent += frozen ? e.unscaledDeltaTime() : e.deltaTime();
        }
        return x.dump() + " did not hold within " + std::to_string(kScenarioMaxStepFrames) + " frames";
    };
    return k;
}

ScenarioStepKind IfStep() {
    ScenarioStepKind k;
    k.name = "if";
    k.keys = {"then", "else", "since"};
    k.check = [](const json& step, const ScenarioStepCheck& check) -> std::string {
        if (auto err = CheckCondition(step, "if"); !err.empty()) return err;
        if (!step.contains("then")) return "'if' needs a \"then\" list of steps";
        if (auto err = check.Steps(step["then"], "then"); !err.empty()) return err;
        return step.contains("else") ? check.Steps(step["else"], "else") : "";
    };
    k.run = [](const json& step, ScenarioStepContext& ctx) -> std::string {
        const bool holds = Miss(step["if"], ctx, SinceOf(step, ctx, false)).empty();
        if (holds)
            ctx.RunSteps(step["then"]);
        else if (step.contains("else"))
            ctx.RunSteps(step["else"]);
        return "";
    };
    return k;
}

ScenarioStepKind RepeatStep() {
    ScenarioStepKind k;
    k.name = "repeat";
    k.keys = {"times", "until", "max", "since"};
    k.check = [](const json& step, const ScenarioStepCheck& check) -> std::string {
        if (auto err = check.Steps(step["repeat"], "repeat"); !err.empty()) return err;
        const bool times = step.contains("times"), until = step.contains("until");
        if (times == until) return "'repeat' takes either \"times\" or \"until\"";
        long long n = 0;
        if (times) {
            if (step.contains("max") || step.contains("since")) return "'max' and 'since' go with \"until\"";
            return ReadValue(step,
                             [&](const engine::JsonReader& r) { r.Field("times").Whole(0, kMaxRepeatPasses, n); });
        }
        if (auto err =
                ReadValue(step, [&](const engine::JsonReader& r) { r.Optional("max", n, 1LL, kMaxRepeatPasses); });
            !err.empty())
            return err;
        return CheckCondition(step, "until");
    };
    k.run = [](const json& step, ScenarioStepContext& ctx) -> std::string {
        const json& body = step["repeat"];
        if (step.contains("times")) {
            for (long long i = 0; i < step["times"].get<long long>(); ++i)
                if (ctx.RunSteps(body) > 0 || ctx.stopped()) break;
            return "";
        }
        const long long max = step.value("max", 100LL);
        const Since since = SinceOf(step, ctx, true);
        std::string miss;
        for (long long i = 0; i < max; ++i) {
            if (ctx.RunSteps(body) > 0 || ctx.stopped()) return "";
            miss = Miss(step["until"], ctx, since);
            if (miss.empty()) return "";
        }
        return step["until"].dump() + " did not hold after " + std::to_string(max) + " passes: " + miss;
    };
    return k;
}

ScenarioStepKind CallStep() {
    ScenarioStepKind k;
    k.name = "call";
    k.check = [](const json& step, const ScenarioStepCheck& check) -> std::string {
        const json& v = step["call"];
        if (!v.is_string()) return "'call' takes the name of one of the scenario's blocks";
        return check.HasBlock(v.get<std::string>()) ? "" : "no block '" + v.get<std::string>() + "' to call";
    };
    k.run = [](const json& step, ScenarioStepContext& ctx) -> std::string {
        const std::string name = step["call"].get<std::string>();
        const json* block = ctx.Block(name);
        if (!block) return "no block '" + name + "' to call";
        CallDepth& calls = ctx.RunState<CallDepth>();
        if (calls.depth >= kMaxCallDepth)
            return "block '" + name + "' called " + std::to_string(kMaxCallDepth) + " deep; a block calls itself?";
        ++calls.depth;
        ctx.RunSteps(*block);
        --calls.depth;
        return "";
    };
    return k;
}

}  // namespace app::steps
