// The input a recorded session holds (SessionRecorder.h), also for scenarios written by hand:
// {"key": "G"}          a game key (GameKeys.h): clicks the first shown button of the key's names,
//                       nothing when none is shown
// {"clickIfShown": "Name"}  clicks the button when it is shown and takes clicks; nothing when not
// {"jump": true}        the player's jump button, held until changed
// {"screen": [w, h]}    the screen's size in pixels (1..16384 each), as a window's resize sets it
#include "app/GameKeys.h"
#include "app/steps/BuiltInSteps.h"
#include "app/steps/StepValues.h"
#include "platform/app/Screen.h"
#include "platform/character/CharacterInput.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace app::steps {

using nlohmann::json;

ScenarioStepKind KeyStep() {
    ScenarioStepKind k;
    k.name = "key";
    k.check = [](const json& step, const ScenarioStepCheck&) -> std::string {
        const json& v = step["key"];
        if (v.is_string() && FindGameKey(v.get<std::string>())) return "";
        std::string names;
        for (const GameKey& key : GameKeys()) names += (names.empty() ? "" : ", ") + std::string(key.name);
        return "'key' takes one of the game's keys: " + names;
    };
    k.run = [](const json& step, ScenarioStepContext&) -> std::string {
        PressGameKey(*FindGameKey(step["key"].get<std::string>()));
        return "";
    };
    return k;
}

ScenarioStepKind ClickIfShownStep() {
    ScenarioStepKind k;
    k.name = "clickIfShown";
    k.check = [](const json& step, const ScenarioStepCheck&) -> std::string {
        return step["clickIfShown"].is_string() ? "" : "'clickIfShown' takes the name of a button's object";
    };
    k.run = [](const json& step, ScenarioStepContext&) -> std::string {
        const std::string name = step["clickIfShown"].get<std::string>();
        for (engine::Button* b : engine::FindObjectsOfType<engine::Button>())
            if (b->gameObject().name() == name && b->IsInteractable() &&
                engine::CanvasGroup::AllowsRaycasts(b->gameObject()))
                return engine::EventSystem::ClickByName(name) ? "" : "no clickable button '" + name + "'";
        engine::Debug::Log("Scenario: '" + name + "' is not shown; no click");
        return "";
    };
    return k;
}

ScenarioStepKind JumpStep() {
    ScenarioStepKind k;
    k.name = "jump";
    k.check = [](const json& step, const ScenarioStepCheck&) {
        bool on = false;
        return ReadValue(step, [&](const engine::JsonReader& r) { r.Field("jump").Flag(on); });
    };
    k.run = [](const json& step, ScenarioStepContext&) -> std::string {
        auto* input = engine::FindObjectOfType<engine::CharacterInput>();
        if (!input) return "no player input in the scene";
        input->SetJump(step["jump"].get<bool>());
        return "";
    };
    return k;
}

ScenarioStepKind ScreenStep() {
    ScenarioStepKind k;
    k.name = "screen";
    k.check = [](const json& step, const ScenarioStepCheck&) -> std::string {
        const json& v = step["screen"];
        long long w = 0, h = 0;
        engine::JsonProblems problems;
        const engine::JsonReader r(v, problems, "the step");
        if (!v.is_array() || v.size() != 2 || !r.Item(0).Whole(1, 16384, w) || !r.Item(1).Whole(1, 16384, h))
            return "'screen' takes [width, height], each a whole number of pixels from 1 to 16384";
        return "";
    };
    k.run = [](const json& step, ScenarioStepContext&) -> std::string {
        engine::Screen::SetResolution(step["screen"][0].get<int>(), step["screen"][1].get<int>());
        return "";
    };
    return k;
}

}  // namespace app::steps
