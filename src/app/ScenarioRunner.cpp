#include "app/ScenarioRunner.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/app/Application.h"
#include "platform/app/SystemInfo.h"
#include "platform/character/CharacterInput.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TMP_Text.h"
#include "platform/ui/Text.h"

namespace app {

using nlohmann::json;

namespace {

// Keeps every trace record and log line of the run for expectations.
class Recorder final : public engine::TraceSink, public engine::LogSink {
public:
    void Write(const engine::TraceRecord& r) override { records.push_back(r); }
    void Write(const engine::LogEntry& e) override { logs.push_back(e.message); }
    std::vector<engine::TraceRecord> records;
    std::vector<std::string> logs;
};

std::string FieldText(const engine::TraceValue& v) {
    return std::visit(
        [](auto&& x) -> std::string {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>)
                return x;
            else if constexpr (std::is_same_v<T, std::nullptr_t>)
                return "null";
            else if constexpr (std::is_same_v<T, bool>)
                return x ? "true" : "false";
            else {
                std::ostringstream o;
                o << x;
                return o.str();
            }
        },
        v);
}

}  // namespace

struct ScenarioRunner::Impl {
    std::map<std::string, StepHandler> handlers;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    double frameSeconds = 1.0 / 60;

    void RunFrames(engine::Engine& e, double seconds, bool real) {
        // Game seconds pass at the current scale; frozen game time is a refusal, not a hang.
        if (!real) {
            float scale = e.timeScale();
            if (scale <= 0) return;
            seconds /= scale;
        }
        e.Advance(seconds, frameSeconds);
    }

    std::string Expect(const json& x, engine::Engine& e) {
        if (x.contains("object")) {
            std::string name = x["object"].get<std::string>();
            engine::GameObject* go = nullptr;
            for (engine::Scene* s : e.loadedScenes())
                for (engine::GameObject* g : s->GetAllGameObjects())
                    if (g->IsAlive() && !g->destroyPending() && g->name() == name) go = go ? go : g;
            bool wantExists = x.value("exists", true);
            if (!wantExists) return go ? "object '" + name + "' exists" : "";
            if (!go) return "object '" + name + "' not found";
            if (x.contains("active") && go->activeInHierarchy() != x["active"].get<bool>())
                return "object '" + name + "' active is " + (go->activeInHierarchy() ? "true" : "false");
            return "";
        }
        if (x.contains("text")) {
            std::string name = x["text"].get<std::string>();
            std::string want = x.value("equals", "");
            for (engine::Scene* s : e.loadedScenes())
                for (engine::GameObject* g : s->GetAllGameObjects()) {
                    if (!g->IsAlive() || g->name() != name) continue;
                    std::string have;
                    if (auto* t = g->GetComponent<engine::Text>())
                        have = t->text();
                    else if (auto* t2 = g->GetComponent<engine::TMP_Text>())
                        have = t2->text();
                    else
                        continue;
                    return have == want ? "" : "text of '" + name + "' is '" + have + "', not '" + want + "'";
                }
            return "no text object '" + name + "'";
        }
        if (x.contains("scene")) {
            std::string want = x["scene"].get<std::string>();
            std::string have = e.activeScene() ? e.activeScene()->name() : "";
            return have == want ? "" : "active scene is '" + have + "', not '" + want + "'";
        }
        if (x.contains("pref")) {
            std::string key = x["pref"].get<std::string>();
            auto& p = e.prefs();
            if (x.contains("int") && p.GetInt(key, INT32_MIN) != x["int"].get<int>())
                return "pref '" + key + "' is " + std::to_string(p.GetInt(key, INT32_MIN));
            if (x.contains("float") && std::fabs(p.GetFloat(key, NAN) - x["float"].get<float>()) > 1e-4f)
                return "pref '" + key + "' is " + std::to_string(p.GetFloat(key, NAN));
            if (x.contains("string") && p.GetString(key, "<none>") != x["string"].get<std::string>())
                return "pref '" + key + "' is '" + p.GetString(key, "<none>") + "'";
            if (x.contains("present") && p.HasKey(key) != x["present"].get<bool>()) return "pref '" + key + "' presence differs";
            return "";
        }
        if (x.contains("log")) {
            std::string part = x["log"].get<std::string>();
            int n = 0;
            for (auto& l : recorder->logs)
                if (l.find(part) != std::string::npos) ++n;
            if (x.contains("count")) return n == x["count"].get<int>() ? "" : "log '" + part + "' seen " + std::to_string(n) + " times";
            return n > 0 ? "" : "no log line contains '" + part + "'";
        }
        if (x.contains("trace")) {
            std::string kind = x["trace"].get<std::string>();
            std::string field = x.value("field", "");
            std::string want = x.value("equals", "");
            int n = 0;
            for (auto& r : recorder->records) {
                if (r.kind != kind) continue;
                if (field.empty()) {
                    ++n;
                    continue;
                }
                for (auto& [k, v] : r.fields)
                    if (k == field && FieldText(v) == want) ++n;
            }
            if (x.contains("count")) return n == x["count"].get<int>() ? "" : "trace '" + kind + "' matched " + std::to_string(n) + " times";
            return n > 0 ? "" : "no trace '" + kind + "' record with " + field + " = '" + want + "'";
        }
        return "unknown expectation " + x.dump();
    }
};

ScenarioRunner::ScenarioRunner() : impl_(std::make_unique<Impl>()) {
    RegisterStep("click", [](const std::string& v, engine::Engine&) -> std::string {
        json j = json::parse(v, nullptr, false);
        if (!j.is_string()) return "click takes the name of a button's object";
        return engine::EventSystem::ClickByName(j.get<std::string>()) ? "" : "no clickable button '" + j.get<std::string>() + "'";
    });
    // Movement and look axes of the player's input, held until changed: [x, y] each -1..1.
    auto axes = [](bool look) {
        return [look](const std::string& v, engine::Engine&) -> std::string {
            json j = json::parse(v, nullptr, false);
            if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return "takes [x, y]";
            auto* input = engine::FindObjectOfType<engine::CharacterInput>();
            if (!input) return "no player input in the scene";
            engine::Vector2 a{j[0].get<float>(), j[1].get<float>()};
            if (look)
                input->SetLookInput(a);
            else
                input->SetMoveInput(a);
            return "";
        };
    };
    RegisterStep("move", axes(false));
    RegisterStep("look", axes(true));
    RegisterStep("reachability", [](const std::string& v, engine::Engine&) -> std::string {
        json j = json::parse(v, nullptr, false);
        static const std::map<std::string, engine::NetworkReachability> kinds{
            {"none", engine::NetworkReachability::NotReachable},
            {"carrier", engine::NetworkReachability::ReachableViaCarrierDataNetwork},
            {"wifi", engine::NetworkReachability::ReachableViaLocalAreaNetwork}};
        if (!j.is_string() || !kinds.count(j.get<std::string>())) return "reachability is one of none, carrier, wifi";
        engine::Application::SetInternetReachability(kinds.at(j.get<std::string>()));
        return "";
    });
}
ScenarioRunner::~ScenarioRunner() = default;

void ScenarioRunner::RegisterStep(const std::string& key, StepHandler h) { impl_->handlers[key] = std::move(h); }

ScenarioResult ScenarioRunner::RunFile(const std::filesystem::path& file, engine::Engine& e) {
    std::ifstream in(file);
    if (!in) {
        ScenarioResult r;
        r.failures = 1;
        r.notes.push_back("cannot read scenario " + file.string());
        engine::Debug::LogError("Scenario: cannot read " + file.string());
        return r;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return RunText(ss.str(), e);
}

ScenarioResult ScenarioRunner::RunText(const std::string& text, engine::Engine& e) {
    ScenarioResult result;
    auto fail = [&](const std::string& note) {
        ++result.failures;
        result.notes.push_back(note);
        engine::Debug::LogError("Scenario: " + note);
    };
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        fail("not a scenario: expected an object with a \"steps\" list");
        return result;
    }
    engine::Trace::AddSink(impl_->recorder);
    auto logSink = std::static_pointer_cast<engine::LogSink>(impl_->recorder);
    engine::GetLogger().AddSink(logSink);
    try {
        impl_->frameSeconds = doc.value("frameSeconds", 1.0 / 60);
        if (!(impl_->frameSeconds > 0)) impl_->frameSeconds = 1.0 / 60;
        if (doc.contains("scene")) {
            std::string scene = doc["scene"].get<std::string>();
            if (e.FindBuildIndex(scene) < 0)
                fail("scene '" + scene + "' is not in the build list");
            else
                engine::SceneManager::LoadScene(scene);
        }
        int index = 0;
        for (const json& step : doc["steps"]) {
            ++index;
            ++result.steps;
            if (!step.is_object() || step.size() != 1) {
                fail("step " + std::to_string(index) + ": a step is an object with one key");
                continue;
            }
            const std::string key = step.begin().key();
            const json& v = step.begin().value();
            std::string err;
            if (key == "wait" && v.is_number())
                impl_->RunFrames(e, v.get<double>(), false);
            else if (key == "waitReal" && v.is_number())
                impl_->RunFrames(e, v.get<double>(), true);
            else if (key == "frames" && v.is_number_integer())
                for (int i = 0; i < v.get<int>(); ++i) e.Step(impl_->frameSeconds);
            else if (key == "pause" && v.is_boolean())
                e.SetApplicationPause(v.get<bool>());
            else if (key == "focus" && v.is_boolean())
                e.SetApplicationFocus(v.get<bool>());
            else if (key == "expect" && v.is_object())
                err = impl_->Expect(v, e);
            else if (auto it = impl_->handlers.find(key); it != impl_->handlers.end())
                err = it->second(v.dump(), e);
            else
                err = "unknown or malformed step '" + key + "'";
            if (!err.empty()) fail("step " + std::to_string(index) + " (" + key + "): " + err);
        }
    } catch (const std::exception& ex) {
        fail(std::string("malformed scenario: ") + ex.what());
    }
    engine::Trace::RemoveSink(impl_->recorder);
    engine::GetLogger().RemoveSink(logSink);
    return result;
}

}  // namespace app
