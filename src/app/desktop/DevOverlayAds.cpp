/*
 * Draws the ads page: fault knobs for the simulated networks, the order of ad sources, the state
 * of the ad units and the history of requests. The current faults, forced chains and inspector
 * records are read anew each frame, and edits go out through SetAdFault and SetForcedChain, so a
 * widget shows what was accepted rather than what was clicked. Between frames the page state keeps
 * just the chosen scope of each network and a request waiting to be opened.
 */
#include "app/desktop/DevOverlayAds.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/AdForcedChains.h"
#include "app/AdInspector.h"
#include "app/AdKnobs.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "sdk/ServiceHub.h"
#include "sdk/SimulatedAdmob.h"
#include "sdk/SimulatedFirebase.h"
#include "sdk/SimulatedMax.h"

namespace app {

namespace {

const ImVec4 kWarn(1, 0.7f, 0.2f, 1);

// One knob changed: through the setter every other way of setting faults uses.
void Set(const AdFaultKnob& knob) {
    // An empty result means the change was accepted. A refusal is only logged, and the widget
    // falls back to the real value when it is next drawn.
    if (std::string err = SetAdFault(knob); !err.empty()) engine::Debug::LogError("Ads page: " + err);
}

// The scopes a network's knobs can act on: the network, its full-screen formats, its units.
std::vector<std::string> Scopes(const std::string& network) {
    // The first entry stands for the network itself, so the list is never empty and index 0 can be
    // used whatever formats and units exist.
    std::vector<std::string> scopes{""};
    for (const std::string& f : AdFaultFormats(network)) scopes.push_back(f);
    for (const AdUnitSlot& u : AdUnitSlots(sdk::ServiceHub::Get().build()))
        if (u.network == network && u.fullScreen) scopes.push_back("unit " + u.name);
    return scopes;
}

void SetChain(const ForcedChain& chain) {
    if (std::string err = SetForcedChain(chain); !err.empty()) engine::Debug::LogError("Ads page: " + err);
}

// A knob's key marked when the format or unit sets it itself rather than taking the network's.
std::string Label(const char* text, bool own) { return std::string(text) + (own ? " *" : ""); }

void Knobs(const char* network, int& scopeIndex) {
    // Both networks draw widgets with the same labels; the network's name keeps their ImGui IDs
    // apart.
    ImGui::PushID(network);
    const std::vector<std::string> scopes = Scopes(network);
    // The list is rebuilt each frame, so a remembered index may lie past its end. With 4 scopes,
    // an index of 6 becomes 3.
    scopeIndex = std::clamp(scopeIndex, 0, static_cast<int>(scopes.size()) - 1);
    const std::string& chosen = scopes[static_cast<std::size_t>(scopeIndex)];
    // The prefix tells a unit from a format of the same name. "unit main" gives isUnit and the
    // scope "main", while plain "main" would be taken as a format.
    const bool isUnit = chosen.rfind("unit ", 0) == 0;
    const std::string scope = isUnit ? chosen.substr(5) : chosen;
    ImGui::TextUnformatted(network);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(220);
    if (ImGui::BeginCombo("##scope", chosen.empty() ? "the whole network" : chosen.c_str())) {
        // The chosen scope was read before this loop, so a new pick reaches the knobs below on the
        // next frame.
        for (std::size_t i = 0; i < scopes.size(); ++i)
            if (ImGui::Selectable(scopes[i].empty() ? "the whole network" : scopes[i].c_str(),
                                  static_cast<int>(i) == scopeIndex))
                scopeIndex = static_cast<int>(i);
        ImGui::EndCombo();
    }
    // What the scope's next load and show follow, and which keys it sets itself.
    AdFaultTarget target;
    const sdk::ServiceHub& hub = sdk::ServiceHub::Get();
    ResolveAdFaultScope(network, scope, &hub.build(), target, isUnit);
    // A unit is set by its id: its name may also be a format's.
    const std::string knobScope = target.level == AdFaultTarget::Level::Unit ? target.name : scope;
    sdk::ServiceHub& live = sdk::ServiceHub::Get();
    // A copy of the network's own faults: the starting point for a narrower scope, and never
    // written back.
    sdk::AdmobFaults f =
        std::string(network) == "admob" ? live.admobSimulator().faults() : live.maxSimulator().faults();
    sdk::AdFaultOverrides own;
    if (target.level != AdFaultTarget::Level::Network) {
        const sdk::AdFaultScopes::Level level = target.TableLevel();
        const sdk::AdFaultScopes& table = AdFaultScopesOf(network);
        std::string format = target.name;
        // A unit's target holds its id, but the lookup below needs its format as well, so the
        // format is found through the unit list. For a format scope the name already is the
        // format.
        for (const AdUnitSlot& u : AdUnitSlots(hub.build()))
            if (u.network == network && u.unitId == target.name) format = u.format;
        // f becomes the values in effect for this scope, which the widgets show. own holds just
        // what the scope sets itself, which decides the star on each label.
        f = table.For(f, format, level == sdk::AdFaultScopes::Level::Unit ? target.name : "");
        own = table.Get(level, target.name);
        ImGui::SameLine();
        // Clears the keys one call at a time, so a refused key is logged and the remaining ones
        // are still sent.
        if (ImGui::SmallButton("back to the network's"))
            for (const std::string& k : sdk::AdmobFaultKeys()) Set({network, knobScope, k, "null"});
    }
    // The checkbox edits a local copy, and the change leaves as JSON text, "true" or "false". The
    // isOwn argument affects the label alone.
    auto flag = [&](const char* text, const char* key, bool value, bool isOwn) {
        bool v = value;
        if (ImGui::Checkbox(Label(text, isOwn).c_str(), &v)) Set({network, knobScope, key, v ? "true" : "false"});
    };
    flag("no fill", "noFill", f.noFill, own.noFill.has_value());
    ImGui::SameLine();
    flag("fail to show", "failToShow", f.failToShow, own.failToShow.has_value());
    ImGui::SameLine();
    flag("close early", "closeEarly", f.closeEarly, own.closeEarly.has_value());
    flag("callbacks off the main thread", "callbacksOffMainThread", f.callbacksOffMainThread,
         own.callbacksOffMainThread.has_value());
    float latency = static_cast<float>(f.loadLatency);
    // Reports a change on each frame of a drag that alters the value, so one drag can make many
    // calls. A value of 2.5 is sent as "2.500000".
    if (ImGui::SliderFloat(Label("load latency (s, <0 per format)", own.loadLatency.has_value()).c_str(), &latency,
                           -1.0f, 30.0f, "%.1f"))
        Set({network, knobScope, "loadLatency", std::to_string(latency)});
    static const char* const rewards[] = {"once", "twice", "never", "afterClose"};
    // A reward that matches none of the names is shown as the first entry. The 4 in the loop and
    // in the combo must match the length of the array.
    int current = 0;
    for (int i = 0; i < 4; ++i)
        if (f.reward == rewards[i]) current = i;
    // The setter takes JSON text, so a string needs its own quotes: picking the second entry sends
    // "twice" with the quotes included.
    if (ImGui::Combo(Label("reward", own.reward.has_value()).c_str(), &current, rewards, 4))
        Set({network, knobScope, "reward", std::string("\"") + rewards[current] + "\""});
    ImGui::PopID();
}

// One chain's sources in their order now: each may move up one place, or show alone.
void Chain(const std::string& name, const std::vector<std::string>& own) {
    ImGui::PushID(name.c_str());
    // One snapshot serves the whole row, so a click changes what is drawn from the next frame on.
    const nlohmann::json forced = ForcedChainsJson();
    const std::vector<std::string> order = forced.contains(name) ? forced[name].get<std::vector<std::string>>() : own;
    ImGui::Text("%s%s:", name.c_str(), forced.contains(name) ? " (forced)" : "");
    for (std::size_t i = 0; i < order.size(); ++i) {
        // Every "<" button has the same label, and the index gives each its own ID.
        ImGui::PushID(static_cast<int>(i));
        ImGui::SameLine();
        // The first source has no place to move to, and i - 1 would wrap around there. With a, b,
        // c, the button before c sends a, c, b; the swap is made on a copy, so the rest of the row
        // still draws the old order.
        if (i > 0 && ImGui::SmallButton("<")) {
            std::vector<std::string> moved = order;
            std::swap(moved[i - 1], moved[i]);
            SetChain({name, moved});
        }
        ImGui::SameLine();
        // The forced order then holds this source alone, so the row shrinks to one button and the
        // others come back through "game's own".
        if (ImGui::SmallButton(order[i].c_str())) SetChain({name, {order[i]}});  // that source alone
        ImGui::PopID();
    }
    if (forced.contains(name)) {
        ImGui::SameLine();
        if (ImGui::SmallButton("game's own")) SetChain({name, {}});
    }
    ImGui::PopID();
}

void Units(const AdInspector& inspector) {
    // When this returns false nothing may be added to the table and EndTable must not be called.
    if (!ImGui::BeginTable("units", 5,
                           ImGuiTableFlags_Borders | ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit))
        return;
    // The number of headings must match the 5 columns declared above, and the cells below follow
    // the same order.
    for (const char* h : {"network", "format", "state", "l/f/s", "last fill"}) ImGui::TableSetupColumn(h);
    ImGui::TableHeadersRow();
    for (const InspectedUnit& u : inspector.units()) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(u.network.c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(u.format.c_str());
        ImGui::TableNextColumn();
        // The state is worked out for the moment of drawing, so a unit can turn expired without a
        // new event being recorded.
        const AdUnitState state = u.StateAt(engine::Time::realtimeSinceStartup());
        if (state == AdUnitState::WaitingToRetry)
            ImGui::Text("retry at %.1f s", u.retryAt);
        else if (state == AdUnitState::Expired)
            ImGui::TextColored(kWarn, "expired (held past its validity)");
        else
            ImGui::TextUnformatted(AdUnitStateName(state));
        ImGui::TableNextColumn();
        ImGui::Text("%d/%d/%d", u.loads, u.fills, u.shows);
        // Refers to the item drawn just before, so it must stay directly after the counts.
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("loads / fills / shows");
        ImGui::TableNextColumn();
        // A negative latency means there is none to show, and the cell stays blank.
        if (u.loadLatency >= 0) ImGui::Text("%.2f s", u.loadLatency);
    }
    ImGui::EndTable();
}

// "IsAdsEnabled = true (activated 12.0 s ago, fetched 13.1 s ago; fetched, not activated: false)"
std::string SwitchLine(const nlohmann::json& sw) {
    // A number such as 12 becomes "12.0 s ago"; anything else, null included, becomes "never".
    auto age = [](const nlohmann::json& a) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f s ago", a.is_number() ? a.get<double>() : 0.0);
        return a.is_number() ? std::string(buf) : std::string("never");
    };
    // These four fields must be present: indexing a const JSON object by a missing key is not
    // allowed. The optional fields below are therefore tested with contains first.
    std::string line = sw["key"].get<std::string>() + " = " + sw["value"].get<std::string>() + " (" +
                       sw["source"].get<std::string>() + " " + age(sw["ageSeconds"]);
    // A missing field adds nothing, while one that is present but not a number adds ", not
    // fetched".
    if (sw.contains("fetchedAgeSeconds"))
        line += sw["fetchedAgeSeconds"].is_number() ? ", fetched " + age(sw["fetchedAgeSeconds"]) : ", not fetched";
    // A value fetched but not yet in force. A pending "false" fetched 3 seconds ago adds ";
    // fetched 3.0 s ago, not activated: false".
    if (sw.contains("pending"))
        line += "; fetched " + age(sw["pending"]["fetchedAgeSeconds"]) +
                ", not activated: " + sw["pending"]["value"].get<std::string>();
    return line + ")";
}

void Detail(const InspectedRequest& q) {
    ImGui::Text("cause %s, at %.2f s game, %.2f s real", q.cause.c_str(), q.t, q.rt);
    if (q.beforeConsent)
        ImGui::TextColored(kWarn, "consent %s: sent before consent was settled", q.consent.c_str());
    else
        ImGui::Text("consent %s", q.consent.c_str());
    for (const std::string& f : q.flags) ImGui::TextColored(kWarn, "! %s", f.c_str());
    // The label can repeat in every request because the enclosing request node is part of its ID.
    if (ImGui::TreeNode("switches")) {
        for (const auto& sw : q.switches) ImGui::BulletText("%s", SwitchLine(sw).c_str());
        ImGui::TreePop();
    }
    for (const auto& sf : q.scopedFaults) {
        // Names the format when the entry has one, otherwise the unit's name, or its id if
        // unnamed. The fallback is evaluated even when a name exists, so an entry without a format
        // must always carry "unit".
        const std::string where = sf.contains("format") ? sf["format"].get<std::string>()
                                                        : sf.value("unitName", sf["unit"].get<std::string>());
        ImGui::TextColored(kWarn, "faults of %s %s: %s", sf["network"].get<std::string>().c_str(), where.c_str(),
                           sf["faults"].dump().c_str());
    }
    ImGui::TextUnformatted("sources");
    for (const InspectedAttempt& a : q.attempts) {
        ImGui::BulletText("%d. %s %s: %s%s%s", a.order, a.network.c_str(), a.format.c_str(), a.outcome.c_str(),
                          a.skipped.empty() ? "" : ", skipped: ", a.skipped.c_str());
        // A negative latency marks an attempt with no time to show.
        if (a.latency >= 0) {
            ImGui::SameLine();
            ImGui::Text("(%.2f s)", a.latency);
        }
    }
    ImGui::TextUnformatted("lifecycle");
    for (const InspectedEvent& e : q.lifecycle) {
        ImGui::BulletText("%.2f s  %s %s %s%s%s", e.t, e.event.c_str(), e.network.c_str(), e.format.c_str(),
                          e.note.empty() ? "" : ": ", e.note.c_str());
        // The delay of the hop to the main thread is printed only for events that arrived on
        // another thread.
        if (e.offMainThread) {
            ImGui::SameLine();
            ImGui::TextColored(kWarn, "[network thread, %.1f ms to main]", e.hopMs);
        }
    }
    ImGui::Text("rewards delivered %d, ignored %d, granted %d", q.rewardsDelivered, q.rewardsIgnored, q.rewardsGranted);
    // The reason is shown only together with an outcome; until one is set, this line is left out.
    if (!q.outcome.empty()) ImGui::Text("outcome %s (%s)", q.outcome.c_str(), q.reason.c_str());
}

}  // namespace

void BuildAdsPage(const AdInspector* inspector, AdsPageState& state) {
    // Returns before the reset at the end, so a request waiting to be opened stays pending.
    if (!inspector) {
        ImGui::TextUnformatted("This run has no ad inspector.");
        return;
    }
    ImGui::TextDisabled("simulators: admob %s, max %s, firebase %s", sdk::SimulatedAdmob::Version(),
                        sdk::SimulatedMax::Version(), sdk::SimulatedFirebase::Version());
    if (ImGui::CollapsingHeader("fault knobs (for the next request)")) {
        ImGui::TextDisabled("* set for this format or unit; the rest are the network's");
        // Each network remembers its scope in its own slot, passed by reference so that Knobs can
        // clamp and change it.
        Knobs("admob", state.knobScope[0]);
        Knobs("max", state.knobScope[1]);
    }
    if (ImGui::CollapsingHeader("sources (for the next request)")) {
        ImGui::TextDisabled("a source's name shows it alone; < moves it up one place");
        for (const auto& [name, own] : ForcibleChains()) Chain(name, own);
    }
    if (ImGui::CollapsingHeader("units", ImGuiTreeNodeFlags_DefaultOpen)) Units(*inspector);
    ImGui::Text("requests (%zu, newest first)", inspector->requests().size());
    const auto& requests = inspector->requests();
    for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
        const InspectedRequest& q = *it;
        // Applies to the next item, so it must come before the tree node with no other item
        // between them.
        if (state.openRequest == q.id) ImGui::SetNextItemOpen(true);
        const std::string label = "#" + std::to_string(q.id) + " " + q.format + " " + q.placement +
                                  (q.outcome.empty() ? "" : " -> " + q.outcome) + (q.flags.empty() ? "" : "  (!)") +
                                  "###request" + std::to_string(q.id);  // one node as its outcome arrives
        if (ImGui::TreeNode(label.c_str())) {
            Detail(q);
            ImGui::TreePop();
        }
    }
    // Cleared even when no request had this id. If it stayed set, the node would be forced open
    // every frame and could not be closed.
    state.openRequest = 0;
}

}  // namespace app
