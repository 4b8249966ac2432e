/*
 * Formats numbers for messages and turns a step's seconds into a whole, bounded count of frames,
 * rounding up.
 */
#include "app/steps/StepValues.h"

#include <cmath>

#include "app/ScenarioRunner.h"

namespace app::steps {

using nlohmann::json;

std::string Num(double v) { return engine::ShownNumber(v); }

std::string FramesFor(const char* key, double seconds, double scale, double frameSeconds, long long& frames) {
    // The 1e-9 absorbs division noise: a quotient of 3.0000000000001 gives 3 frames, not 4.
    const double n = std::ceil(seconds / scale / frameSeconds - 1e-9);
    // Written as a negated <= so that a NaN count is refused too.
    if (!(n <= static_cast<double>(kScenarioMaxStepFrames)))
        return std::string("'") + key + "' of " + Num(seconds) + " s at time scale " + Num(scale) + " takes " + Num(n) +
               " frames of " + Num(frameSeconds) + " s; a step runs at most " + std::to_string(kScenarioMaxStepFrames);
    frames = n > 0 ? static_cast<long long>(n) : 0;
    return "";
}

}  // namespace app::steps
