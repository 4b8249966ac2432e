/*
 * Writes a JSON snapshot of the engine and the newest log lines to a file beside the trace.
 * EvidencePath builds the file's name, and WriteStateDump walks the loaded scenes, using
 * ObjectTree for each root object.
 */
#include "app/ScenarioEvidence.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"

namespace app {

using nlohmann::json;

namespace {

// Calls itself for each child, so the JSON nests as the hierarchy does. Children waiting to be
// destroyed are left out with all below them; the caller does the same check for roots.
json ObjectTree(engine::GameObject& go) {
    json components = json::array();
    for (const auto& c : go.components()) components.push_back({{"type", c->GetTypeName()}, {"enabled", c->enabled()}});
    json children = json::array();
    for (engine::Transform* t : go.transform().children())
        if (!t->gameObject().destroyPending()) children.push_back(ObjectTree(t->gameObject()));
    const engine::Vector3 p = go.transform().position();
    return {
        {"name", go.name()},           {"activeSelf", go.activeSelf()}, {"activeInHierarchy", go.activeInHierarchy()},
        {"position", {p.x, p.y, p.z}}, {"components", components},      {"children", children}};
}

}  // namespace

std::filesystem::path EvidencePath(const std::filesystem::path& trace, const std::string& step, const char* extension) {
    std::filesystem::path p = trace;
    // Appends to the file name without a separator: "run.jsonl" with step "3.2" and ".json" gives
    // "run.jsonl.failure-step3.2.json".
    p += ".failure-step" + step + extension;
    return p;
}

bool WriteStateDump(const std::filesystem::path& file, engine::Engine& e, const std::string& step,
                    const std::string& note, const std::vector<std::string>& logs) {
    json scenes = json::array();
    for (engine::Scene* s : e.loadedScenes()) {
        json roots = json::array();
        for (engine::GameObject* go : s->GetRootGameObjects())
            if (!go->destroyPending()) roots.push_back(ObjectTree(*go));
        scenes.push_back({{"scene", s->name()}, {"objects", roots}});
    }
    // With 250 lines and a limit of 200 the copy starts at index 50. The comparison keeps the
    // unsigned subtraction from wrapping when there are fewer lines.
    const std::size_t from = logs.size() > kEvidenceLogLines ? logs.size() - kEvidenceLogLines : 0;
    const json dump = {{"step", step},
                       {"note", note},
                       {"frame", e.frameCount()},
                       {"gameTime", e.time()},
                       {"scene", e.activeScene() ? e.activeScene()->name() : ""},
                       {"timeScale", e.gameTimeScale()},
                       {"freezeHolders", e.FreezeHolders()},
                       {"scenes", scenes},
                       {"log", std::vector<std::string>(logs.begin() + static_cast<std::ptrdiff_t>(from), logs.end())}};
    std::ofstream out(file, std::ios::trunc);
    // The replace handler puts a substitute character for invalid UTF-8, where the default would
    // throw and lose the dump.
    out << dump.dump(1, ' ', false, json::error_handler_t::replace) << "\n";
    if (!out) {
        engine::Debug::LogError("Scenario: cannot write the failure's state dump " + file.string());
        return false;
    }
    engine::Debug::Log("Scenario: the state at the failure is in " + file.string());
    return true;
}

}  // namespace app
