// {"inspect": "file.json"}: writes the ad inspector's dump of the run so far to the file (the
// run must have one: --inspect FILE, or a test that installs it).
#include "app/AdInspector.h"
#include "app/steps/BuiltInSteps.h"

namespace app::steps {

using nlohmann::json;

ScenarioStepKind InspectStep() {
    ScenarioStepKind k;
    k.name = "inspect";
    k.check = [](const json& step, const ScenarioStepCheck&) -> std::string {
        const json& v = step["inspect"];
        return v.is_string() && !v.get<std::string>().empty() ? "" : "'inspect' takes a file name";
    };
    k.run = [](const json& step, ScenarioStepContext&) -> std::string {
        AdInspector* inspector = AdInspector::Active();
        if (!inspector) return "'inspect': this run has no ad inspector (start it with --inspect FILE)";
        const std::string file = step["inspect"].get<std::string>();
        return inspector->WriteFile(file) ? "" : "'inspect': cannot write " + file;
    };
    return k;
}

}  // namespace app::steps
