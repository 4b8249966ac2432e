// Steps that react to the game: waits on conditions with a budget, branches, loops, named
// blocks, clicks on buttons that may be hidden, and placing the player beside an object.
#include <gtest/gtest.h>

#include "app/LocalRemoteConfig.h"
#include "app/ScenarioRunner.h"
#include "platform/character/CharacterInput.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceHub.h"
#include "support/EngineTest.h"

namespace {

// Each test feeds scenario JSON to the runner and checks the result in three ways: the count of
// failed steps, the text of the notes, and how far the engine's frame count or clock moved
// meanwhile.
class ScenarioControlTest : public testing_support::EngineTest {
protected:
    ScenarioControlTest() {
        E().SetBuildList(scenes::GameBuildList());
        // The pointer is tested because the tests also run without a remote config when none was
        // started.
        if (remote) remote->UseIn(sdk::ServiceHub::Get());
    }
    // Default member initializers run before the constructor's body, so this is already set when
    // the body hands it to the service hub.
    std::unique_ptr<app::LocalRemoteConfig> remote = app::LocalRemoteConfig::StartFor(sdk::DefaultConfigDir());
    app::ScenarioRunner runner;

    static std::string Notes(const app::ScenarioResult& r) {
        std::string notes;
        for (auto& n : r.notes) notes += n + "\n";
        return notes;
    }
    // A scenario on the splash with these steps (and blocks, when given).
    app::ScenarioResult Run(const std::string& steps, const std::string& blocks = "") {
        // Both arguments are pasted in without their outer brackets: `steps` as comma-separated
        // objects, `blocks` as name-and-list pairs. With no blocks the key is left out altogether,
        // rather than sent as an empty object.
        const std::string b = blocks.empty() ? "" : R"(, "blocks": {)" + blocks + "}";
        return runner.RunText(R"({"scene": "_splash")" + b + R"(, "steps": [)" + steps + "]}", E());
    }
};

TEST_F(ScenarioControlTest, WaitUntilEndsWhenTheConditionHoldsAndAnOverrunNamesIt) {
    // Steps are numbered from 1, so this names the wait for the panel that never appears.
    ExpectLog(engine::LogType::Error, "Scenario: step 3 (waitUntil)");
    const long start = E().frameCount();
    app::ScenarioResult r = Run(R"(
        {"waitUntil": {"scene": "_splash"}, "within": 5},
        {"waitUntil": {"scene": "_main_menu"}, "within": 10},
        {"waitUntil": {"object": "NoSuchPanel", "active": true}, "within": 2})");
    EXPECT_EQ(r.failures, 1) << Notes(r);
    // Stops the test here if there is no note, since the next check indexes the first one.
    ASSERT_EQ(r.notes.size(), 1u);
    // The note prints the condition with "active" before "object", the reverse of the order
    // written in the step, so the match has to use the printed order.
    EXPECT_NE(r.notes[0].find(R"({"active":true,"object":"NoSuchPanel"} did not hold within 2 game seconds: )"
                              R"(object 'NoSuchPanel' not found)"),
              std::string::npos)
        << r.notes[0];
    // The menu came after about 3.5 s; the wait for it took no longer, the overrun 2 s more.
    const long frames = E().frameCount() - start;
    EXPECT_GT(frames, 150);
    // The bound is 485 frames. At 60 frames a second the expected 3.5 s and 2 s make about 330,
    // while a menu wait that used up its whole 10 s budget would take 600 and fail here.
    EXPECT_LT(frames, 6 * 60 + 125);
}

TEST_F(ScenarioControlTest, AFreezeCannotMakeAWaitEndless) {
    ExpectLog(engine::LogType::Error, "Scenario: step 1 (waitUntil)");
    engine::GameObject* panel = engine::GameObject::Create("AdBreakPanel");
    // The run below loads the splash scene. The panel has to outlive that load, because it holds
    // the freeze during the scenario and is passed to ReleaseFreeze afterwards.
    engine::DontDestroyOnLoad(panel);
    engine::Time::Freeze(panel);
    const double real = E().unscaledTime();
    app::ScenarioResult r = Run(R"({"waitUntil": {"frozen": false}, "within": 1.5},
                                   {"expect": {"freeze": "AdBreakPanel"}},
                                   {"expect": {"timeScale": 0}},
                                   {"expect": {"freeze": "WastedPanel", "held": false}})");
    EXPECT_EQ(r.failures, 1) << Notes(r);
    // With the time scale at 0 game time stands still, so a budget counted in game seconds would
    // never run out. The unscaled clock shows that the 1.5 was spent in real seconds.
    EXPECT_NEAR(E().unscaledTime() - real, 1.5, 0.05) << "real seconds counted while frozen";
    engine::Time::ReleaseFreeze(panel);
    r = Run(R"({"expect": {"frozen": false}}, {"expect": {"not": {"freeze": "AdBreakPanel"}}})");
    EXPECT_TRUE(r.ok()) << Notes(r);
}

// A trace condition of a wait asks whether the thing happened since the wait began; "since": "run"
// asks about the whole run.
TEST_F(ScenarioControlTest, TraceConditionsCountFromTheStepOrTheRun) {
    // Steps 1 to 3 ask for the same scene record. The first sees it arrive; the second starts
    // after it and runs out of its 0.5; the third looks back over the whole run and finds it,
    // which leaves one failure.
    ExpectLog(engine::LogType::Error, "Scenario: step 2 (waitUntil)");
    app::ScenarioResult r = Run(R"(
        {"waitUntil": {"trace": "scene", "field": "name", "equals": "_main_menu"}, "within": 10},
        {"waitUntil": {"trace": "scene", "field": "name", "equals": "_main_menu"}, "within": 0.5},
        {"waitUntil": {"trace": "scene", "field": "name", "equals": "_main_menu"}, "within": 0.5, "since": "run"})");
    EXPECT_EQ(r.failures, 1) << Notes(r);
}

// The branches that must not run expect a scene called "never", so taking a wrong one would add a
// failure. In the second "if" neither alternative of "any" holds, which leads to its "else".
TEST_F(ScenarioControlTest, IfTakesOneBranchAndRepeatLoopsByCountOrCondition) {
    ExpectLog(engine::LogType::Error, "Scenario: step 4 (repeat)");
    const long start = E().frameCount();
    app::ScenarioResult r = Run(R"(
        {"if": {"scene": "_splash"}, "then": [{"frames": 3}], "else": [{"expect": {"scene": "never"}}]},
        {"if": {"any": [{"scene": "GamePlay"}, {"text": "NoSuchText", "contains": "x"}]},
         "then": [{"expect": {"scene": "never"}}], "else": [{"frames": 2}]},
        {"repeat": [{"frames": 5}], "times": 4},
        {"repeat": [{"frames": 1}], "until": {"scene": "GamePlay"}, "max": 7})");
    EXPECT_EQ(r.failures, 1) << Notes(r);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_NE(r.notes[0].find("did not hold after 7 passes"), std::string::npos) << r.notes[0];
    // The sum is exact: 3 from "then", 2 from "else", 4 passes of 5, and 7 passes of 1 before
    // "max" stops the loop, 32 in all. Loading the scene and choosing branches must therefore add
    // no frames of their own.
    EXPECT_EQ(E().frameCount() - start, 3 + 2 + 20 + 7);

    r = Run(R"({"repeat": [{"frames": 30}], "until": {"scene": "_main_menu"}, "max": 100})");
    EXPECT_TRUE(r.ok()) << Notes(r);
}

TEST_F(ScenarioControlTest, BlocksAreCalledFromSeveralPlacesAndCheckedFirst) {
    const long start = E().frameCount();
    app::ScenarioResult r = Run(R"({"call": "tick"}, {"repeat": [{"call": "tick"}], "times": 2}, {"call": "twice"})",
                                R"("tick": [{"frames": 2}], "twice": [{"call": "tick"}, {"call": "tick"}])");
    EXPECT_TRUE(r.ok()) << Notes(r);
    // One call of "tick" is 2 frames, the loop makes two calls for 4, and "twice" calls it two
    // times for another 4.
    EXPECT_EQ(E().frameCount() - start, 2 + 4 + 4);

    ExpectLog(engine::LogType::Error, "Scenario: ");
    struct Case {
        const char* steps;
        const char* blocks;
        const char* named;
    };
    // The block "bad" is reported although its steps never call it, so blocks are checked whether
    // used or not. "loop" calls itself and is stopped by the depth limit.
    const Case cases[] = {
        {R"({"call": "missing"})", R"("tick": [{"frames": 1}])", "no block 'missing' to call"},
        {R"({"frames": 1})", R"("bad": [{"wait": "soon"}])", "block 'bad' step 1 (wait): 'wait' takes a number"},
        {R"({"call": "loop"})", R"("loop": [{"call": "loop"}])", "called 16 deep"},
        {R"({"if": {"scene": "x"}})", "", "'if' needs a \"then\" list"},
        {R"({"if": {"colour": "red"}, "then": []})", "", "'if': unknown expectation key 'colour'"},
        {R"({"waitUntil": {"scene": "x"}})", "", "'waitUntil' needs a budget"},
        {R"({"waitUntil": {"scene": "x"}, "within": 1, "since": "yesterday"})", "", "'since' takes"},
        {R"({"repeat": [{"frames": 1}], "times": 2, "until": {"scene": "x"}})", "", "either \"times\" or \"until\""},
        {R"({"repeat": [{"frames": 1}], "until": {"scene": "x"}, "max": 0})", "", "'max' takes a whole number"},
        {R"({"key": "F13"})", "", "'key' takes one of the game's keys"},
        {R"({"goto": "Sofa", "within": 3})", "", "'within' goes with \"walk\": true"},
        {R"({"screen": [0, 720]})", "", "'screen' takes [width, height]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        // Emptied for each case, so the count below sees only the errors of this run.
        log->entries.clear();
        r = Run(c.steps, c.blocks);
        EXPECT_EQ(r.failures, 1) << Notes(r);
        EXPECT_EQ(log->Count(engine::LogType::Error, c.named), 1) << log->Dump();
    }
}

// A button the game has just hidden is no failure for clickIfShown, nor a key whose button is
// not shown; a shown one is clicked.
TEST_F(ScenarioControlTest, ClickIfShownAndKeysClickOnlyWhatIsShown) {
    // The first click and the key come while the splash is up, and the scene must still be the
    // splash after them. The vehicle panel at the end proves that the last click did land.
    app::ScenarioResult r = Run(R"(
        {"clickIfShown": "PlayButton"}, {"key": "H"}, {"expect": {"scene": "_splash"}},
        {"waitUntil": {"object": "PlayButton", "active": true}, "within": 10},
        {"clickIfShown": "WastedContinueButton"},
        {"clickIfShown": "PlayButton"},
        {"expect": {"object": "VehicleSelectionPanel", "active": true}})");
    EXPECT_TRUE(r.ok()) << Notes(r);
}

// The player is put beside an object, or walks there over the navigation mesh, and faces it so
// the aim falls on it.
TEST_F(ScenarioControlTest, GotoPlacesOrWalksThePlayerAndFaceAimsAtTheObject) {
    app::ScenarioResult r = runner.RunText(R"({"scene": "GamePlay", "steps": [
        {"wait": 1}, {"goto": "GoldenVase"}, {"face": "GoldenVase"}, {"wait": 0.5}]})",
                                           E());
    ASSERT_TRUE(r.ok()) << Notes(r);
    auto* input = engine::FindObjectOfType<engine::CharacterInput>();
    ASSERT_TRUE(input);
    engine::GameObject& player = input->gameObject();
    engine::GameObject* vase = engine::GameObject::Find("GoldenVase");
    ASSERT_TRUE(vase);
    engine::Vector3 apart = vase->transform().position() - player.transform().position();
    // Height is dropped, so the distance and the facing are measured along the floor and an object
    // standing higher does not count as farther away.
    apart.y = 0;
    EXPECT_NEAR(apart.magnitude(), 1.0f, 0.3f) << "placed beside it";
    // A dot product above 0.95 allows about 18 degrees between the two directions.
    EXPECT_GT(engine::Vector3::Dot(player.transform().forward(), apart.normalized()), 0.95f) << "facing it";

    // No "scene" is given, so this run carries on in the one already loaded; `player` and `input`
    // from above are used again after it.
    r = runner.RunText(R"({"steps": [{"goto": "Television", "walk": true, "distance": 2, "within": 15}]})", E());
    ASSERT_TRUE(r.ok()) << Notes(r);
    engine::GameObject* tv = engine::GameObject::Find("Television");
    ASSERT_TRUE(tv);
    apart = tv->transform().position() - player.transform().position();
    apart.y = 0;
    EXPECT_LE(apart.magnitude(), 2.05f) << "walked there";
    // A direction left set after arrival would keep the player walking once the step is over.
    EXPECT_EQ(input->rawMoveInput().x, 0) << "the movement input released";
    EXPECT_EQ(input->rawMoveInput().y, 0);
}

}  // namespace
