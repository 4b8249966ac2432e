// The scenario runner's table of step kinds: every step is checked before the first runs, a
// kind registered from outside checks and runs nested steps and waits over frames like the
// built-in ones, and a step that fails changes nothing.
#include <gtest/gtest.h>

#include "app/ScenarioRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "scenes/UiKit.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedAdScreen.h"
#include "sdk/SimulatedAdmob.h"
#include "support/EngineTest.h"

using nlohmann::json;
using testing_support::EngineTest;

namespace {

void BuildRoom(engine::Scene&) {
    engine::GameObject* canvas = scenes::MakeCanvas("Canvas");
    scenes::MakeButton(canvas, "GoButton", "GO", [] {});
}

// {"twice": [steps]}: runs its list two times, a frame apart; the shape of a control step.
app::ScenarioStepKind Twice(int& runs) {
    app::ScenarioStepKind k;
    k.name = "twice";
    k.check = [](const json& step, const app::ScenarioStepCheck& check) { return check.Steps(step["twice"], "twice"); };
    k.run = [&runs](const json& step, app::ScenarioStepContext& ctx) -> std::string {
        for (int i = 0; i < 2; ++i) {
            ++runs;
            if (ctx.RunSteps(step["twice"]) > 0) return "a nested step failed";
            if (!ctx.Frame()) return "";
        }
        return "";
    };
    return k;
}

class ScenarioStepTableTest : public EngineTest {
protected:
    ScenarioStepTableTest() { E().SetBuildList({{"_room", BuildRoom}}); }
    app::ScenarioResult Run(const std::string& steps) {
        return runner.RunText(R"({"scene":"_room","steps":[)" + steps + "]}", E());
    }
    app::ScenarioRunner runner;
};

TEST_F(ScenarioStepTableTest, EveryStepIsCheckedBeforeTheFirstRuns) {
    ExpectLog(engine::LogType::Error, "Scenario: step ");
    ExpectLog(engine::LogType::Error, "no active button named 'NoSuchButton'");
    app::ScenarioResult r = Run(R"({"frames": 4}, {"click": "NoSuchButton"}, {"wait": "soon"}, {"frames": 2})");
    EXPECT_EQ(r.steps, 4);
    ASSERT_EQ(r.failures, 2);
    EXPECT_NE(r.notes[0].find("step 3 (wait): 'wait' takes a number"), std::string::npos) << r.notes[0];
    EXPECT_NE(r.notes[1].find("step 2 (click): no clickable button 'NoSuchButton'"), std::string::npos) << r.notes[1];
    EXPECT_EQ(E().frameCount(), 6) << "the good steps still ran";
}

TEST_F(ScenarioStepTableTest, ARegisteredKindChecksAndRunsNestedSteps) {
    ExpectLog(engine::LogType::Error, "Scenario: step ");
    ExpectLog(engine::LogType::Error, "no active button named 'NoSuchButton'");
    int runs = 0;
    runner.RegisterStep(Twice(runs));

    app::ScenarioResult r = Run(R"({"twice": [{"frames": 3}, {"click": "GoButton"}]})");
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(r.steps, 5) << "the step and each nested step it ran";
    EXPECT_EQ(E().frameCount(), 8);

    // A bad nested step fails the whole step's check: nothing of it runs.
    runs = 0;
    const long frames = E().frameCount();
    r = Run(R"({"twice": [{"frames": 3}, {"twice": [{"frames": -1}]}]})");
    ASSERT_EQ(r.failures, 1);
    EXPECT_NE(r.notes[0].find("step 1 (twice): 'twice' step 2 (twice): 'twice' step 1 (frames): 'frames' takes"),
              std::string::npos)
        << r.notes[0];
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(E().frameCount(), frames);

    // A nested step that fails at run time is noted with its place.
    r = Run(R"({"twice": [{"click": "NoSuchButton"}]})");
    ASSERT_EQ(r.failures, 2);
    EXPECT_NE(r.notes[0].find("step 1.1 (click): no clickable button"), std::string::npos) << r.notes[0];
    EXPECT_NE(r.notes[1].find("step 1 (twice): a nested step failed"), std::string::npos) << r.notes[1];
}

TEST_F(ScenarioStepTableTest, AWaitingStepEndsAtTheStopSignal) {
    ExpectLog(engine::LogType::Error, "Scenario: step ");
    int runs = 0;
    runner.RegisterStep(Twice(runs));
    runner.SetStopCheck([this] { return E().frameCount() >= 5; });
    app::ScenarioResult r = Run(R"({"twice": [{"frames": 4}]}, {"frames": 1})");
    EXPECT_EQ(E().frameCount(), 5);
    ASSERT_EQ(r.failures, 1);
    EXPECT_NE(r.notes[0].find("stopped before the scenario's end"), std::string::npos) << r.notes[0];
}

// Two actions on the one ad on screen: the first would close it and the second find none, so
// the step is refused whole and the ad and the other settings stay as they were.
TEST_F(ScenarioStepTableTest, ASimStepThatFailsChangesNothing) {
    ExpectLog(engine::LogType::Error, "Scenario: step ");
    sdk::ServiceHub& hub = sdk::ServiceHub::Get();
    const double fillRate = hub.admobSimulator().Format("rewarded").fillRate;
    ASSERT_GT(fillRate, 0);
    sdk::SimulatedAdScreen::Play play;
    play.network = "Google AdMob";
    play.format = "rewarded";
    ASSERT_TRUE(sdk::SimulatedAdScreen::Open(play));
    const std::string cases[] = {
        R"({"sim": {"admob": {"rewarded": {"fillRate": 0}, "closeNow": true}, "max": {"watchToEnd": true}}})",
        R"({"sim": {"admob": {"closeNow": true, "noFill": true, "watchToEnd": true}}})",
        R"({"sim": {"admob": {"rewarded": {"fillRate": 0}, "noFill": true}, "max": {"servedBy": ""}}})",
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        app::ScenarioResult r = Run(c);
        EXPECT_EQ(r.failures, 1);
        EXPECT_TRUE(sdk::SimulatedAdScreen::Current()) << "the ad is still on screen";
        EXPECT_EQ(hub.admobSimulator().Format("rewarded").fillRate, fillRate);
        EXPECT_FALSE(hub.admobSimulator().faults().noFill);
    }
    app::ScenarioResult r = Run(R"({"sim": {"admob": {"closeNow": true, "noFill": true}}})");
    EXPECT_TRUE(r.ok());
    EXPECT_TRUE(hub.admobSimulator().faults().noFill);
}

}  // namespace
