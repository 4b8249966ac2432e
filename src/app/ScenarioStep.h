// A kind of scenario step: a name, a checker and a runner, registered in one table
// (ScenarioStepTable). Built-in kinds live one unit each in src/app/steps/ and are listed in
// steps/BuiltInSteps.cpp; a front-end adds its own with ScenarioRunner::RegisterStep.
//
// A step is a JSON object whose one key that names a kind says what it does, e.g.
// {"wait": 2, "frozen": true}. The table refuses a step that names no kind or two, and any key
// that is neither the kind's name nor one of its `keys`; the kind sees only steps that passed
// that rule.
//
// Order of a run: every step of the scenario (nested lists too, through ScenarioStepCheck) is
// checked before the first one runs; a step that fails its check is a failed step and is
// skipped, the others run. A checker looks at the JSON only (types, ranges, names), never at the
// game: what depends on the moment (a button that is not shown, an ad that is not on screen)
// is the runner's error. A runner must not change anything before it knows it will succeed:
// a step that fails changes nothing.
//
// Waiting: a runner runs synchronously and advances the game with ScenarioStepContext::Frame()
// (one frame of the scenario's frameSeconds) or RunFrames(n); when either answers false a stop
// signal ended the run and the runner returns at once (its result is ignored). A budget of
// frames is the runner's to keep: the runner never waits without one (kScenarioMaxStepFrames).
//
// Nested steps: a control step's checker calls ScenarioStepCheck::Steps on its list, and its
// runner calls ScenarioStepContext::RunSteps on the same list (as many times as it likes); each
// nested step is counted and a failure noted with its place ("step 3.2 (wait): ...") like a
// top-level one.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine {
class Engine;
struct TraceRecord;
}  // namespace engine

namespace app {

class ScenarioStepTable;

// Checks nested step lists with the same table and rules as the top level.
class ScenarioStepCheck {
public:
    // `blocks`: the scenario's named blocks ({"name": [steps], ...}), which {"call": "name"}
    // steps may name; null when it has none.
    explicit ScenarioStepCheck(const ScenarioStepTable& table, const nlohmann::json* blocks = nullptr)
        : table_(table), blocks_(blocks) {}
    // The first problem of `steps` (a JSON list of steps), naming the step's place in `key` and
    // its index, e.g. "'then' step 2 (wait): 'wait' takes a number"; empty when all are good.
    std::string Steps(const nlohmann::json& steps, const std::string& key) const;
    const ScenarioStepTable& table() const { return table_; }
    bool HasBlock(const std::string& name) const { return blocks_ && blocks_->contains(name); }
    const nlohmann::json* blocks() const { return blocks_; }

private:
    const ScenarioStepTable& table_;
    const nlohmann::json* blocks_;
};

// What a running step may use: the engine, frames, nested steps, what the run recorded, and
// state a kind keeps for the length of one run.
class ScenarioStepContext {
public:
    virtual ~ScenarioStepContext() = default;
    virtual engine::Engine& engine() = 0;
    // Real seconds of one frame (the scenario's frameSeconds).
    virtual double frameSeconds() const = 0;
    // Steps the engine one frame; false when a stop signal ended the run.
    virtual bool Frame() = 0;
    // `frames` frames; false when a stop signal cut them short.
    bool RunFrames(long long frames) {
        for (long long i = 0; i < frames; ++i)
            if (!Frame()) return false;
        return true;
    }
    // Runs a checked list of steps as part of the running one: each is counted, and noted with
    // its place under the running step's ("step 3.1", "step 3.2", ...) when it fails. Returns how
    // many failed; stops early, with stopped() true, at a stop signal.
    virtual int RunSteps(const nlohmann::json& steps) = 0;
    // A stop signal ended the run.
    virtual bool stopped() const = 0;
    // Every trace record and log line since the run began.
    virtual const std::vector<engine::TraceRecord>& traceRecords() const = 0;
    virtual const std::vector<std::string>& logLines() const = 0;
    // The steps of the scenario's block of that name; null when it has none.
    virtual const nlohmann::json* Block(const std::string& name) const = 0;
    // State of type T for this run, made with T{} at its first use and dropped when the run
    // ends (e.g. what the earlier 'sim' steps set).
    template <class T>
    T& RunState() {
        auto& slot = runState_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *std::static_pointer_cast<T>(slot);
    }

protected:
    void ClearRunState() { runState_.clear(); }

private:
    std::map<std::type_index, std::shared_ptr<void>> runState_;
};

struct ScenarioStepKind {
    // Checks the whole step (the object, with its kind's key and `keys`); returns the problem,
    // empty when the step is good. Never looks at the game.
    using Checker = std::function<std::string(const nlohmann::json& step, const ScenarioStepCheck& check)>;
    // Runs a checked step; returns what went wrong, empty on success.
    using Runner = std::function<std::string(const nlohmann::json& step, ScenarioStepContext& ctx)>;

    std::string name;            // the step's key, e.g. "wait"
    std::set<std::string> keys;  // the other keys the step may hold, e.g. {"frozen"}
    Checker check;               // none: any value of the kind's key passes
    Runner run;
};

}  // namespace app
