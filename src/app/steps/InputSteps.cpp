// {"click": "ButtonObjectName"}: a click on a shown, interactable button, by its object's name.
// {"move": [x, y]} {"look": [x, y]}: the player's movement and look axes, each -1..1, held until
// changed.
#include "app/steps/BuiltInSteps.h"
#include "app/steps/StepValues.h"
#include "platform/character/CharacterInput.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "platform/ui/EventSystem.h"

namespace app::steps {

using nlohmann::json;

// Builds the scenario steps that drive the game's input: one clicks a button, two set a pair of
// axes on the player. Each builder returns a step kind whose check looks only at the JSON value,
// and whose run acts and returns an empty string or the problem. The run does not test the value's
// shape again, so the check must have passed first.
ScenarioStepKind ClickStep() {
    ScenarioStepKind k;
    k.name = "click";
    k.check = [](const json& step, const ScenarioStepCheck&) -> std::string {
        return step["click"].is_string() ? "" : "'click' takes the name of a button's object";
    };
    k.run = [](const json& step, ScenarioStepContext&) -> std::string {
        const std::string name = step["click"].get<std::string>();
        return engine::EventSystem::ClickByName(name) ? "" : "no clickable button '" + engine::ShownText(name) + "'";
    };
    return k;
}

namespace {

// Move and look differ only in key and setter, so the setter comes in as a member pointer. Both
// lambdas hold their own copy of the name and do not depend on the caller's pointer.
ScenarioStepKind Axes(const char* name, void (engine::CharacterInput::*set)(const engine::Vector2&)) {
    ScenarioStepKind k;
    k.name = name;
    k.check = [name = std::string(name)](const json& step, const ScenarioStepCheck&) -> std::string {
        std::vector<double> axes;
        const std::string err =
            ReadValue(step, [&](const engine::JsonReader& r) { r.Field(name).Numbers(2, -1, 1, axes); });
        // The reader's own message gives way to one that fits every bad value, such as [2, 0] or a
        // text.
        return err.empty() ? "" : "'" + name + "' takes [x, y], each from -1 to 1";
    };
    k.run = [name = std::string(name), set](const json& step, ScenarioStepContext&) -> std::string {
        auto* input = engine::FindObjectOfType<engine::CharacterInput>();
        if (!input) return "no player input in the scene";
        // Indexing a const array is unchecked, so two elements must be there already.
        const json& j = step[name];
        (input->*set)(engine::Vector2{j[0].get<float>(), j[1].get<float>()});
        return "";
    };
    return k;
}

}  // namespace

ScenarioStepKind MoveStep() { return Axes("move", &engine::CharacterInput::SetMoveInput); }
ScenarioStepKind LookStep() { return Axes("look", &engine::CharacterInput::SetLookInput); }

}  // namespace app::steps
