/*
 * Calls each step maker once and adds the kind it returns to the given table, in list order; a
 * maker declared in the header takes effect only once it is listed here.
 */
#include "app/steps/BuiltInSteps.h"

#include "app/ScenarioStepTable.h"

namespace app::steps {

void AddBuiltInSteps(ScenarioStepTable& table) {
    for (ScenarioStepKind (*make)() :
         {WaitStep,         WaitRealStep, FramesStep,  PauseStep,        FocusStep,  AppStep,    ClickStep,
          MoveStep,         LookStep,     NetworkStep, ReachabilityStep, ExpectStep, SimStep,    KeyStep,
          ClickIfShownStep, JumpStep,     ScreenStep,  WaitUntilStep,    IfStep,     RepeatStep, CallStep,
          GotoStep,         FaceStep,     InspectStep, ForceChainStep})
        table.Add(make());
}

}  // namespace app::steps
