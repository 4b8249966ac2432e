#include "app/steps/BuiltInSteps.h"

#include "app/ScenarioStepTable.h"

namespace app::steps {

void AddBuiltInSteps(ScenarioStepTable& table) {
    for (ScenarioStepKind (*make)() :
         {WaitStep, WaitRealStep, FramesStep, PauseStep, FocusStep, AppStep, ClickStep, MoveStep, LookStep, NetworkStep,
          ReachabilityStep, ExpectStep, SimStep, InspectStep})
        table.Add(make());
}

}  // namespace app::steps
