// The one table of scenario step kinds (see ScenarioStep.h): the built-in kinds, and those a
// front-end registers. It finds a step's kind and checks the step against it.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "app/ScenarioStep.h"

namespace app {

class ScenarioStepTable {
public:
    // A table holding the built-in kinds.
    static ScenarioStepTable BuiltIn();

    // Adds a kind, or replaces the kind of the same name.
    void Add(ScenarioStepKind kind);
    const ScenarioStepKind* Find(const std::string& name) const;

    // The kind of `step`: its one key that names a kind. Null with `error` set when the step is
    // not an object, names no kind or names two.
    const ScenarioStepKind* KindOf(const nlohmann::json& step, std::string& error) const;
    // Checks one step whole: its kind, its keys, then the kind's own checker. The kind found is
    // returned through `kind` (null when the step names none); the problem is returned, empty
    // when the step is good.
    std::string Check(const nlohmann::json& step, const ScenarioStepKind*& kind,
                      const nlohmann::json* blocks = nullptr) const;

private:
    std::map<std::string, ScenarioStepKind> kinds_;
};

}  // namespace app
