// Reading the values of a scenario step, through the shared JSON reader
// (platform/core/JsonReader.h): its refusals name the path of the value from the step down,
// e.g. "'wait' takes a number from 0 to 3600, not -1" or "'admob.rewarded.fillRate' ...".
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/JsonReader.h"

namespace app::steps {

// Runs `read` on a reader of `value` (a step, or a part of one whose keys are named from its
// own top) and answers the first problem it noted; empty when there was none.
template <class Read>
std::string ReadValue(const nlohmann::json& value, Read read) {
    engine::JsonProblems problems;
    read(engine::JsonReader(value, problems, "the step"));
    return problems.empty() ? std::string() : problems.first();
}

std::string Num(double v);  // a number as a message shows it

// Frames of `frameSeconds` that `seconds` take at time scale `scale`; refused when the count
// passes kScenarioMaxStepFrames.
std::string FramesFor(const char* key, double seconds, double scale, double frameSeconds, long long& frames);

}  // namespace app::steps
