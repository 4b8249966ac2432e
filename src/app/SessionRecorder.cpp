/*
 * Turns live events into JSON steps while counting the frames between them. Events go through
 * Step, which first writes out the frames counted so far, so the list keeps the order in which
 * events and frames happened. Input is compared around the front-end's change, and only
 * differences become steps. FrameDone adds to the frame count and to one long string of state
 * hashes, and Scenario assembles everything into the object that Save writes.
 */
#include "app/SessionRecorder.h"

#include <fstream>
#include <sstream>

#include "platform/character/CharacterInput.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/StateHash.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"

namespace app {

using nlohmann::json;

// The hash runs on from file to file and takes in the names too, so the same text moved from one
// file to another gives a different result.
std::string SettingsHash(const std::filesystem::path& configDir) {
    std::uint64_t h = engine::kHashStart;
    for (const char* name : {"build_settings.json", "simulation.json", "remote_config.json"}) {
        std::ifstream in(configDir / name, std::ios::binary);
        std::stringstream text;
        if (in) text << in.rdbuf();
        h = engine::HashBytes(name, h);
        h = engine::HashBytes(text.str(), h);
    }
    return engine::StateHashText(h);
}

SessionRecorder::SessionRecorder(Start start) : start_(std::move(start)) {}

SessionRecorder::~SessionRecorder() {
    // The listener holds `this`, so it must not outlive the recorder; with no current engine there
    // is no listener to clear.
    if (engine::Engine::TryCurrent()) engine::EventSystem::SetClickListener({});
}

void SessionRecorder::Listen() {
    engine::EventSystem::SetClickListener([this](engine::GameObject& target) { Clicked(target); });
}

// Frames come before the event that followed them: a click after 30 frames gives {"frames": 30}
// and then the click. Two events with no frame between them give two adjacent steps and no frames
// step.
void SessionRecorder::Step(json step) {
    if (pendingFrames_ > 0) {
        steps_.push_back({{"frames", pendingFrames_}});
        pendingFrames_ = 0;
    }
    steps_.push_back(std::move(step));
}

// Judges the button's state as it is when called, so it has to run before the click takes effect:
// a handler that disables its own button would otherwise make the click look ignored.
void SessionRecorder::Clicked(engine::GameObject& target) {
    auto* button = target.GetComponent<engine::Button>();
    if (!button) {
        engine::Debug::LogWarning("Record: a click on '" + target.name() +
                                  "', which is no button, is not recorded; a replay may depart here");
        return;
    }
    // A replay clicks the first active button of the name: the same one, or the recording says so.
    for (engine::Button* b : engine::FindObjectsOfType<engine::Button>()) {
        if (b->gameObject().name() != target.name()) continue;
        if (b != button)
            engine::Debug::LogWarning("Record: two buttons are named '" + target.name() +
                                      "'; a replay clicks the first, which may not be the one clicked");
        break;
    }
    // A click the button ignores does nothing, and a replay's click by name would fail.
    if (button->IsInteractable() && engine::CanvasGroup::AllowsRaycasts(target)) Step({{"click", target.name()}});
}

void SessionRecorder::Key(const std::string& gameKey) { Step({{"key", gameKey}}); }

void SessionRecorder::App(bool background) { Step({{"app", background ? "background" : "foreground"}}); }

void SessionRecorder::Screen(int width, int height) {
    // The size starts as 0 by 0, so the first real size is recorded and later calls add a step
    // only on a change. This makes it fit to call once a frame.
    if (width == screenW_ && height == screenH_) return;
    screenW_ = width;
    screenH_ = height;
    Step({{"screen", {width, height}}});
}

// The input as the last frame left it (game code may have changed it) ...
void SessionRecorder::BeforeInput() {
    auto* input = engine::FindObjectOfType<engine::CharacterInput>();
    // A character that appears between BeforeInput and AfterInput has no earlier values to compare
    // with, so AfterInput then records nothing.
    haveInput_ = input != nullptr;
    if (!input) return;
    move_ = input->rawMoveInput();
    look_ = input->rawLookInput();
    jump_ = input->rawJump();
}

// ... and as the front-end set it: a step for each value that changed, so the replay's input
// is the recording's at every frame.
void SessionRecorder::AfterInput() {
    auto* input = engine::FindObjectOfType<engine::CharacterInput>();
    if (!input || !haveInput_) return;
    const engine::Vector2 move = input->rawMoveInput(), look = input->rawLookInput();
    // The comparison is exact on purpose: a tolerance would let the replay's input drift from the
    // recorded one, and the state hashes with it. A value held steady adds no step.
    if (move.x != move_.x || move.y != move_.y) Step({{"move", {move.x, move.y}}});
    if (look.x != look_.x || look.y != look_.y) Step({{"look", {look.x, look.y}}});
    if (input->rawJump() != jump_) Step({{"jump", input->rawJump()}});
}

// Call it once after each engine step, since the frame count and the hash list must stay equally
// long for hash n to belong to frame n.
void SessionRecorder::FrameDone(engine::Engine& e) {
    ++frames_;
    ++pendingFrames_;
    hashes_ += engine::StateHashText(engine::StateHash(e));
}

json SessionRecorder::Scenario() const {
    json steps = steps_;
    // The trailing frames are added to a copy, so the recorder is unchanged and a scenario can be
    // taken in the middle of a session.
    if (pendingFrames_ > 0) steps.push_back({{"frames", pendingFrames_}});
    json hashes = json::array();
    // Cuts the string back into frames: 48 characters give three hashes, from offsets 0, 16 and
    // 32.
    for (std::size_t i = 0; i + 16 <= hashes_.size(); i += 16) hashes.push_back(hashes_.substr(i, 16));
    return {{"name", "recorded session"},
            {"scene", start_.scene},
            {"frameSeconds", start_.frameSeconds},
            {"seed", start_.seed},
            {"settingsHash", start_.settingsHash},
            {"version", start_.version},
            {"steps", steps},
            {"stateHashes", hashes}};
}

bool SessionRecorder::Save(const std::filesystem::path& file) const {
    std::ofstream out(file, std::ios::trunc);
    // One step a line: a recording is read by people too, and diffs well.
    const json s = Scenario();
    out << "{";
    bool first = true;
    // Only the two long lists are spread over lines, one element each; other values stay on the
    // line of their key. The separator is written before an element rather than after it, so no
    // comma trails and the result stays valid JSON.
    for (auto it = s.begin(); it != s.end(); ++it) {
        out << (first ? "\n  " : ",\n  ") << json(it.key()).dump() << ": ";
        first = false;
        if (it.key() == "steps" || it.key() == "stateHashes") {
            out << "[";
            for (std::size_t i = 0; i < it->size(); ++i) out << (i ? ",\n    " : "\n    ") << (*it)[i].dump();
            out << "\n  ]";
        } else {
            out << it->dump();
        }
    }
    out << "\n}\n";
    if (!out) {
        engine::Debug::LogError("Record: cannot write the session to " + file.string());
        return false;
    }
    engine::Debug::Log("Record: " + std::to_string(frames_) + " frames written to " + file.string());
    return true;
}

}  // namespace app
