#include "app/desktop/DevOverlayAds.h"

#include <imgui.h>

#include <string>

#include "app/AdInspector.h"
#include "app/AdKnobs.h"
#include "platform/core/Debug.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedMax.h"

namespace app {

namespace {

const ImVec4 kWarn(1, 0.7f, 0.2f, 1);

// One knob changed: through the setter every other way of setting faults uses.
void Set(const char* network, const char* key, const std::string& value) {
    if (std::string err = SetAdFault(network, key, value); !err.empty()) engine::Debug::LogError("Ads page: " + err);
}

void Knobs(const char* network, const sdk::AdmobFaults& f) {
    ImGui::PushID(network);
    ImGui::TextUnformatted(network);
    bool v = f.noFill;
    if (ImGui::Checkbox("no fill", &v)) Set(network, "noFill", v ? "true" : "false");
    ImGui::SameLine();
    v = f.failToShow;
    if (ImGui::Checkbox("fail to show", &v)) Set(network, "failToShow", v ? "true" : "false");
    ImGui::SameLine();
    v = f.closeEarly;
    if (ImGui::Checkbox("close early", &v)) Set(network, "closeEarly", v ? "true" : "false");
    v = f.callbacksOffMainThread;
    if (ImGui::Checkbox("callbacks off the main thread", &v))
        Set(network, "callbacksOffMainThread", v ? "true" : "false");
    float latency = static_cast<float>(f.loadLatency);
    if (ImGui::SliderFloat("load latency (s, <0 per format)", &latency, -1.0f, 30.0f, "%.1f"))
        Set(network, "loadLatency", std::to_string(latency));
    static const char* const rewards[] = {"once", "twice", "never", "afterClose"};
    int current = 0;
    for (int i = 0; i < 4; ++i)
        if (f.reward == rewards[i]) current = i;
    if (ImGui::Combo("reward", &current, rewards, 4))
        Set(network, "reward", std::string("\"") + rewards[current] + "\"");
    ImGui::PopID();
}

void Units(const AdInspector& inspector) {
    if (!ImGui::BeginTable("units", 5, ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg)) return;
    for (const char* h : {"network", "format", "state", "loads/fills/shows", "last fill"}) ImGui::TableSetupColumn(h);
    ImGui::TableHeadersRow();
    for (const InspectedUnit& u : inspector.units()) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(u.network.c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(u.format.c_str());
        ImGui::TableNextColumn();
        if (u.state == AdUnitState::WaitingToRetry)
            ImGui::Text("retry at %.1f s", u.retryAt);
        else
            ImGui::TextUnformatted(AdUnitStateName(u.state));
        ImGui::TableNextColumn();
        ImGui::Text("%d / %d / %d", u.loads, u.fills, u.shows);
        ImGui::TableNextColumn();
        if (u.loadLatency >= 0) ImGui::Text("%.2f s", u.loadLatency);
    }
    ImGui::EndTable();
}

void Detail(const InspectedRequest& q) {
    ImGui::Text("cause %s, at %.2f s game, %.2f s real", q.cause.c_str(), q.t, q.rt);
    if (q.beforeConsent)
        ImGui::TextColored(kWarn, "consent %s: sent before consent was settled", q.consent.c_str());
    else
        ImGui::Text("consent %s", q.consent.c_str());
    for (const std::string& f : q.flags) ImGui::TextColored(kWarn, "! %s", f.c_str());
    if (ImGui::TreeNode("switches")) {
        for (const auto& sw : q.switches)
            ImGui::BulletText("%s = %s (%s)", sw["key"].get<std::string>().c_str(),
                              sw["value"].get<std::string>().c_str(), sw["source"].get<std::string>().c_str());
        ImGui::TreePop();
    }
    ImGui::TextUnformatted("sources");
    for (const InspectedAttempt& a : q.attempts) {
        ImGui::BulletText("%d. %s %s: %s%s%s", a.order, a.network.c_str(), a.format.c_str(), a.outcome.c_str(),
                          a.skipped.empty() ? "" : ", skipped: ", a.skipped.c_str());
        if (a.latency >= 0) {
            ImGui::SameLine();
            ImGui::Text("(%.2f s)", a.latency);
        }
    }
    ImGui::TextUnformatted("lifecycle");
    for (const InspectedEvent& e : q.lifecycle) {
        ImGui::BulletText("%.2f s  %s %s %s%s%s", e.t, e.event.c_str(), e.network.c_str(), e.format.c_str(),
                          e.note.empty() ? "" : ": ", e.note.c_str());
        if (e.offMainThread) {
            ImGui::SameLine();
            ImGui::TextColored(kWarn, "[network thread, %.1f ms to main]", e.hopMs);
        }
    }
    ImGui::Text("rewards delivered %d, ignored %d, granted %d", q.rewardsDelivered, q.rewardsIgnored, q.rewardsGranted);
    if (!q.outcome.empty()) ImGui::Text("outcome %s (%s)", q.outcome.c_str(), q.reason.c_str());
}

}  // namespace

void BuildAdsPage(const AdInspector* inspector, AdsPageState& state) {
    if (!inspector) {
        ImGui::TextUnformatted("This run has no ad inspector.");
        return;
    }
    if (ImGui::CollapsingHeader("fault knobs (for the next request)")) {
        sdk::ServiceHub& hub = sdk::ServiceHub::Get();
        Knobs("admob", hub.admobSimulator().faults());
        Knobs("max", hub.maxSimulator().faults());
    }
    if (ImGui::CollapsingHeader("units", ImGuiTreeNodeFlags_DefaultOpen)) Units(*inspector);
    ImGui::Text("requests (%zu, newest first)", inspector->requests().size());
    const auto& requests = inspector->requests();
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
        const InspectedRequest& q = *it;
        if (state.openRequest == q.id) ImGui::SetNextItemOpen(true);
        const std::string label = "#" + std::to_string(q.id) + " " + q.format + " " + q.placement +
                                  (q.outcome.empty() ? "" : " -> " + q.outcome) + (q.flags.empty() ? "" : "  (!)") +
                                  "###request" + std::to_string(q.id);  // one node as its outcome arrives
        if (ImGui::TreeNode(label.c_str())) {
            Detail(q);
            ImGui::TreePop();
        }
    }
    state.openRequest = 0;
}

}  // namespace app
