// libFuzzer target: the scenario runner must answer every text with a count of steps and
// failures, never crash, hang or throw. It runs on a small scene of its own (a panel, a text,
// a button) rather than the game's, so an input takes microseconds, not a scene bake. Waits and
// frame counts the runner accepts are shortened to a few frames: the target checks reading and
// checking steps, not playing; values the runner must refuse are passed on as they are.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "app/ScenarioRunner.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "scenes/UiKit.h"

namespace {

constexpr double kLongestWait = app::kScenarioMaxWaitSeconds;
constexpr double kShortWait = 0.05;  // seconds an accepted wait is cut to here
constexpr long long kMostFrames = app::kScenarioMaxStepFrames;
constexpr long long kFewFrames = 3;

void BuildRoom(engine::Scene&) {
    engine::GameObject* canvas = scenes::MakeCanvas("Canvas");
    engine::GameObject* panel = scenes::MakePanel(canvas, "Panel");
    scenes::MakeText(panel, "TimerText", "01:59");
    scenes::MakeButton(panel, "HideButton", "HIDE", [panel] { panel->SetActive(false); });
    scenes::Child(nullptr, "Thing");
}

// Shortens what the runner would accept; leaves alone what it must refuse.
void Shorten(nlohmann::json& doc) {
    if (!doc.is_object()) return;
    auto steps = doc.find("steps");
    if (steps == doc.end() || !steps->is_array()) return;
    for (nlohmann::json& step : *steps) {
        if (!step.is_object()) continue;
        for (const char* key : {"wait", "waitReal"}) {
            auto v = step.find(key);
            if (v != step.end() && v->is_number_float() && v->get<double>() > kShortWait &&
                v->get<double>() <= kLongestWait)
                *v = kShortWait;
            else if (v != step.end() && v->is_number_integer() && v->get<long long>() > 0 &&
                     v->get<long long>() <= static_cast<long long>(kLongestWait))
                *v = kShortWait;
        }
        auto f = step.find("frames");
        if (f != step.end() && f->is_number_integer() && f->get<long long>() > kFewFrames &&
            f->get<long long>() <= kMostFrames)
            *f = kFewFrames;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_discarded() && doc.is_object()) {
        nlohmann::json shortened = doc;
        Shorten(shortened);
        if (shortened != doc) text = shortened.dump();
    }
    engine::Engine eng;
    eng.SetBuildList({{"_splash", BuildRoom}, {"_main_menu", BuildRoom}});
    app::ScenarioRunner runner;
    app::ScenarioResult r = runner.RunText(text, eng);
    if (r.failures < 0 || r.steps < 0 || static_cast<std::size_t>(r.failures) != r.notes.size()) __builtin_trap();
    eng.Quit();
    return 0;
}
