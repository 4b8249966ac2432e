// The built-in scenario step kinds, one unit each (ScenarioStep.h says what a kind is). A new
// kind is a function here returning its ScenarioStepKind, defined in its own source in this
// folder, and one line in AddBuiltInSteps.
#pragma once

#include "app/ScenarioStep.h"

namespace app {
class ScenarioStepTable;
}

namespace app::steps {

void AddBuiltInSteps(ScenarioStepTable& table);

// TimeSteps.cpp: game seconds, real seconds, frames.
ScenarioStepKind WaitStep();
ScenarioStepKind WaitRealStep();
ScenarioStepKind FramesStep();
// AppSteps.cpp: the application's notices.
ScenarioStepKind PauseStep();
ScenarioStepKind FocusStep();
ScenarioStepKind AppStep();
// InputSteps.cpp: the player's clicks and axes.
ScenarioStepKind ClickStep();
ScenarioStepKind MoveStep();
ScenarioStepKind LookStep();
// NetworkSteps.cpp: the simulated link and the device's reachability.
ScenarioStepKind NetworkStep();
ScenarioStepKind ReachabilityStep();
// RecordedInputSteps.cpp: game keys, clicks on shown buttons, jump, the screen's size.
ScenarioStepKind KeyStep();
ScenarioStepKind ClickIfShownStep();
ScenarioStepKind JumpStep();
ScenarioStepKind ScreenStep();
// ControlSteps.cpp: waits on conditions, branches, loops, named blocks.
ScenarioStepKind WaitUntilStep();
ScenarioStepKind IfStep();
ScenarioStepKind RepeatStep();
ScenarioStepKind CallStep();
// PlayerSteps.cpp: placing and turning the player.
ScenarioStepKind GotoStep();
ScenarioStepKind FaceStep();
// ExpectStep.cpp, SimStep.cpp.
ScenarioStepKind ExpectStep();
ScenarioStepKind SimStep();
// InspectStep.cpp: the ad inspector's dump; ForceChainStep.cpp: its forced ad chains.
ScenarioStepKind InspectStep();
ScenarioStepKind ForceChainStep();

}  // namespace app::steps
