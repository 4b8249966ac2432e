// A condition on the game, as an expectation, a wait, a branch or a loop states it:
//   {"object": "Name"}  with "active": b, or "exists": b (default: it exists)
//   {"scene": "Name"}   the active scene
//   {"text": "Name", "equals": "..."}  or "contains": "..."
//   {"pref": "Key"}     with one of "int", "float", "string" (the key holds a value of that type,
//                       equal to it) or "present": b
//   {"log": "part of a line"}  with an optional "count"
//   {"trace": "kind"}   with optional "field", "equals", "count", and "where": {"field": "text"}
//                       (further fields a counted record must hold)
//   {"timeScale": x}    the effective time scale (0 while frozen) is x, within a ten-thousandth
//   {"frozen": b}       whether the game is frozen (a freeze held, or the scale at 0)
//   {"freeze": "Name"}  with optional "held": b (default true): a freeze is held by that holder,
//                       named as the trace's "time" records name it ("AdBreakManager
//                       (BrimCode::AdBreak::AdBreakManager)"), by its object's name or by its type
//   {"not": c}  {"any": [c, ...]}  {"all": [c, ...]}
// Log lines and trace records count from a point the step gives (a wait counts what comes after
// it began), so a condition on them asks whether the thing happened since then.
#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "app/ScenarioStep.h"
#include "platform/core/Trace.h"

namespace app::steps {

struct Condition {
    using PrefValue = std::variant<std::int64_t, float, std::string>;  // the store's Value
    std::string kind, name;
    long long count = -1;  // -1: at least one
    bool exists = true;
    std::optional<bool> active, present;  // active: also frozen's and freeze's flag
    std::string field, equals;
    bool contains = false;  // text: `equals` is a part of it
    double scale = 1;
    std::vector<std::pair<std::string, std::string>> where;
    std::optional<PrefValue> pref;
    std::vector<Condition> parts;  // not, any, all
};

// Reads a condition; the problem, naming the key, or empty. Looks at the JSON only.
std::string ReadCondition(const nlohmann::json& x, Condition& out);
// Empty when the condition holds, else what the game shows instead. Log lines and trace records
// count from `logsFrom` and `recordsFrom`.
std::string ConditionMiss(const Condition& c, ScenarioStepContext& ctx, std::size_t logsFrom = 0,
                          std::size_t recordsFrom = 0);
// A trace field as a condition compares it: texts as they are, numbers as a stream prints them.
std::string FieldText(const engine::TraceValue& v);

}  // namespace app::steps
