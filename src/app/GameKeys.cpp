/*
 * Turns a key name into a click on the play screen: the name is looked up in a fixed table, and
 * the entry's button names are tried against the live buttons.
 */
#include "app/GameKeys.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace app {

const std::vector<GameKey>& GameKeys() {
    // Built once and never changed, so pointers from FindGameKey stay valid while the program
    // runs.
    static const std::vector<GameKey> keys{
        {"G", {"GrabButton", nullptr, nullptr}},
        {"L", {"LeaveButton", nullptr, nullptr}},
        {"T", {"ThrowButton", nullptr, nullptr}},
        {"H", {"HintButton", nullptr, nullptr}},
        {"C", {"ClimbButton", nullptr, nullptr}},
        {"R", {"InteractButton", "ExitRideButton", nullptr}},
        {"V", {"WastedContinueButton", nullptr, nullptr}},
        {"Return", {"AcceptButton", "ContinueButton", "RestartButton"}},
    };
    return keys;
}

const GameKey* FindGameKey(std::string_view name) {
    for (const GameKey& k : GameKeys())
        if (name == k.name) return &k;
    return nullptr;
}

std::string PressGameKey(const GameKey& key) {
    // Name order decides, not object order: R tries InteractButton on every button before
    // ExitRideButton. Null entries must be skipped before the comparison.
    for (const char* name : key.buttons) {
        if (!name) continue;
        for (engine::Button* b : engine::FindObjectsOfType<engine::Button>())
            if (b->gameObject().name() == name && b->IsInteractable() &&
                engine::CanvasGroup::AllowsRaycasts(b->gameObject())) {
                engine::EventSystem::ClickByName(name);
                return name;
            }
    }
    return "";
}

}  // namespace app
