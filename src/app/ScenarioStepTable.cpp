/*
 * Finds what a scenario step does by looking up its keys in a map of kinds, then checks it in
 * stages: one kind, permitted keys, the kind's own checker. Check hands that checker a
 * ScenarioStepCheck on the same table, and ScenarioStepCheck::Steps calls Check for the members of
 * a list, so nested lists are checked by recursion under the same rules. The first problem found
 * ends the check and travels back up as text, with an empty string meaning good.
 */
#include "app/ScenarioStepTable.h"

#include "app/steps/BuiltInSteps.h"
#include "platform/core/JsonReader.h"

namespace app {

using nlohmann::json;

ScenarioStepTable ScenarioStepTable::BuiltIn() {
    ScenarioStepTable t;
    steps::AddBuiltInSteps(t);
    return t;
}

void ScenarioStepTable::Add(ScenarioStepKind kind) {
    std::string name = kind.name;
    kinds_[name] = std::move(kind);
}

// The pointer refers into the map: adding other kinds leaves it valid, while replacing this kind
// changes what it points to.
const ScenarioStepKind* ScenarioStepTable::Find(const std::string& name) const {
    auto it = kinds_.find(name);
    return it == kinds_.end() ? nullptr : &it->second;
}

const ScenarioStepKind* ScenarioStepTable::KindOf(const json& step, std::string& error) const {
    if (!step.is_object() || step.empty()) {
        error = "a step is an object naming what it does";
        return nullptr;
    }
    const ScenarioStepKind* kind = nullptr;
    // The search goes on after a match so that a second one is caught: {"wait": 2, "click":
    // "PlayButton"} is refused. A kind's extra key must therefore not be the name of a registered
    // kind.
    for (auto it = step.begin(); it != step.end(); ++it) {
        const ScenarioStepKind* k = Find(it.key());
        if (!k) continue;
        if (kind) {
            error = "a step does one thing; it has both '" + kind->name + "' and '" + k->name + "'";
            return nullptr;
        }
        kind = k;
    }
    // An empty step was refused above, so begin() has a key to show; of several unknown keys only
    // the first in the object's order is named.
    if (!kind) error = "unknown step '" + engine::ShownText(step.begin().key()) + "'";
    return kind;
}

std::string ScenarioStepTable::Check(const json& step, const ScenarioStepKind*& kind, const json* blocks) const {
    std::string error;
    kind = KindOf(step, error);
    if (!kind) return error;
    engine::JsonProblems problems;
    // The kind's own key is not in its `keys`, so it joins a copy of them here; without it every
    // step would be refused.
    std::set<std::string> keys = kind->keys;
    keys.insert(kind->name);
    if (!engine::JsonReader(step, problems, "the step").OnlyKeys(keys, "a '" + kind->name + "' step"))
        return problems.first();
    return kind->check ? kind->check(step, ScenarioStepCheck(*this, blocks)) : "";
}

std::string ScenarioStepCheck::Steps(const json& steps, const std::string& key) const {
    if (!steps.is_array()) return "'" + key + "' takes a list of steps";
    int index = 0;
    for (const json& step : steps) {
        ++index;
        const ScenarioStepKind* kind = nullptr;
        if (auto err = table_.Check(step, kind, blocks_); !err.empty())
            return "'" + key + "' step " + std::to_string(index) + (kind ? " (" + kind->name + ")" : "") + ": " + err;
    }
    return "";
}

}  // namespace app
