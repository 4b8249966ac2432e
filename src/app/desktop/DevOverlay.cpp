/*
 * Draws the developer overlay with immediate-mode ImGui calls and keeps the recent log and trace
 * entries it shows. Two sinks, registered for the overlay's lifetime, append to bounded buffers
 * from whichever thread logs, and Build reads those buffers under the same mutexes. Pause, step
 * and the jump to the ads tab are plain flags: the widgets or OpenAdsRequest set them, and the
 * step and the jump are cleared by the first reader.
 */
#include "app/desktop/DevOverlay.h"

#include <cxxabi.h>
#include <imgui.h>

#include <cstdlib>
#include <typeinfo>
#include <utility>

#include "app/AdInspector.h"
#include "app/desktop/DevOverlayAds.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace app {

// The last lines of a stream, written from any thread.
struct DevOverlay::Lines {
    // Counts entries, not text rows. Once the buffer is full, the 301st entry pushes out the
    // first.
    static constexpr std::size_t kKeep = 300;
    std::mutex mutex;
    std::deque<std::string> lines;
    void Add(std::string s) {
        std::lock_guard<std::mutex> lock(mutex);
        lines.push_back(std::move(s));
        if (lines.size() > kKeep) lines.pop_front();
    }
};

namespace {

class LogTail final : public engine::LogSink {
public:
    // The sink shares ownership of the buffer, so a write still running elsewhere keeps it alive
    // after the overlay has gone.
    explicit LogTail(std::shared_ptr<DevOverlay::Lines> l) : lines_(std::move(l)) {}
    void Write(const engine::LogEntry& e) override;

private:
    std::shared_ptr<DevOverlay::Lines> lines_;
};

class TraceTail final : public engine::TraceSink {
public:
    explicit TraceTail(std::shared_ptr<DevOverlay::Lines> l) : lines_(std::move(l)) {}
    void Write(const engine::TraceRecord& r) override;

private:
    std::shared_ptr<DevOverlay::Lines> lines_;
};

std::string TypeName(const engine::Component& c) {
    int status = 0;
    // The demangler returns a malloc'd buffer, hence the free below. On failure it returns null,
    // the raw type name is used and the free does nothing.
    char* d = abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : typeid(c).name();
    std::free(d);
    // Removes the 8 characters of a leading "engine::" only; names from other namespaces stay
    // qualified.
    if (s.rfind("engine::", 0) == 0) s.erase(0, 8);
    return s;
}

void Tree(engine::GameObject& go) {
    // Siblings may share a name, and without the instance ID ImGui would treat them as one node
    // and open them together.
    ImGui::PushID(static_cast<int>(go.GetInstanceID()));
    const bool active = go.activeInHierarchy();
    // The grey covers only this object's label: it is popped before the children are drawn.
    if (!active) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
    const bool open = ImGui::TreeNode(go.name().c_str());
    if (!active) ImGui::PopStyleColor();
    if (open) {
        for (const auto& c : go.components()) ImGui::BulletText("%s", TypeName(*c).c_str());
        for (engine::Transform* ch : go.transform().children()) Tree(ch->gameObject());
        ImGui::TreePop();
    }
    ImGui::PopID();
}

void Tail(const char* id, DevOverlay::Lines& l) {
    ImGui::BeginChild(id, ImVec2(0, 0), true);
    {
        // Writers to this stream wait while its lines are drawn. The mutex is not recursive, so
        // nothing in this block may write to the same stream.
        std::lock_guard<std::mutex> lock(l.mutex);
        for (const std::string& s : l.lines) ImGui::TextUnformatted(s.c_str());
    }
    // Follows new lines only while the view is already at the bottom, so scrolling up to read is
    // not undone.
    if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY()) ImGui::SetScrollHereY(1.0f);
    ImGui::EndChild();
}

}  // namespace

void LogTail::Write(const engine::LogEntry& e) {
    lines_->Add(e.type == engine::LogType::Log ? e.message : std::string(engine::ToString(e.type)) + ": " + e.message);
}

void TraceTail::Write(const engine::TraceRecord& r) { lines_->Add(engine::ToJsonLine(r)); }

DevOverlay::DevOverlay()
    : log_(std::make_shared<Lines>()), trace_(std::make_shared<Lines>()), ads_(std::make_shared<AdsPageState>()) {
    auto logSink = std::make_shared<LogTail>(log_);
    auto traceSink = std::make_shared<TraceTail>(trace_);
    engine::GetLogger().AddSink(logSink);
    engine::Trace::AddSink(traceSink);
    logSink_ = logSink;
    traceSink_ = traceSink;
}

DevOverlay::~DevOverlay() {
    engine::GetLogger().RemoveSink(std::static_pointer_cast<engine::LogSink>(logSink_));
    engine::Trace::RemoveSink(std::static_pointer_cast<engine::TraceSink>(traceSink_));
}

// Reads and clears together, so a press yields a single true.
bool DevOverlay::TakeStep() { return std::exchange(step_, false); }

void DevOverlay::OpenAdsRequest(int id) {
    // Neither value expires while the overlay is hidden; they wait until the tab is next drawn.
    selectAds_ = true;
    ads_->openRequest = id;
}

void DevOverlay::Build(const FrameTimings& t) {
    if (!shown) return;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(420, 560), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Developer (F1)")) {
        ImGui::Text("frame %.2f ms  engine %.2f ms", t.frameMs, t.engineMs);
        ImGui::Text("world %.2f ms (scene %.2f ms)  ui %.2f ms  meshes %d", t.worldMs, t.gatherMs, t.uiMs, t.meshes);
        // Read back every frame, so a scale set elsewhere shows on the slider.
        timeScale_ = engine::Time::gameTimeScale();
        if (ImGui::SliderFloat("time scale", &timeScale_, 0.0f, 4.0f)) engine::Time::SetTimeScale(timeScale_);
        ImGui::Checkbox("pause", &paused_);
        ImGui::SameLine();
        ImGui::BeginDisabled(!paused_);
        if (ImGui::Button("step frame")) step_ = true;
        ImGui::EndDisabled();
        if (engine::Time::IsFrozen()) ImGui::TextColored(ImVec4(1, 0.7f, 0.2f, 1), "game time frozen by a panel");
        if (ImGui::BeginTabBar("tabs")) {
            if (ImGui::BeginTabItem("objects")) {
                ImGui::BeginChild("tree");
                for (engine::Scene* s : engine::Engine::Current().loadedScenes()) {
                    if (ImGui::TreeNodeEx(s->name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
                        for (engine::GameObject* g : s->GetRootGameObjects()) Tree(*g);
                        ImGui::TreePop();
                    }
                }
                ImGui::EndChild();
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("log")) {
                Tail("log", *log_);
                ImGui::EndTabItem();
            }
            if (ImGui::BeginTabItem("trace")) {
                Tail("trace", *trace_);
                ImGui::EndTabItem();
            }
            // The flag is cleared as the argument is evaluated. Left set, it would pull the user
            // back to this tab every frame.
            if (ImGui::BeginTabItem("Ads", nullptr,
                                    std::exchange(selectAds_, false) ? ImGuiTabItemFlags_SetSelected : 0)) {
                ImGui::BeginChild("ads");
                BuildAdsPage(AdInspector::Active(), *ads_);
                ImGui::EndChild();
                ImGui::EndTabItem();
            }
            ImGui::EndTabBar();
        }
    }
    // Needed even when Begin returned false, unlike the tab and tree calls, which are closed only
    // after returning true.
    ImGui::End();
}

}  // namespace app
