/*
 * Keeps two tables of partial fault settings, by format and by unit, and layers them over a
 * network's full settings. Set replaces an entry whole, so changing single keys means taking a
 * copy with Get, editing it with ReadAdFaultOverrides and storing it again. One mutex guards both
 * tables, and readers get copies, never references into them.
 */
#include "sdk/AdFaultScopes.h"

#include "platform/core/JsonReader.h"
#include "sdk/SimulatorTrace.h"

namespace sdk {

bool AdFaultOverrides::empty() const {
    return !noFill && !loadLatency && !failToShow && !closeEarly && !reward && !callbacksOffMainThread;
}

AdmobFaults AdFaultOverrides::Over(AdmobFaults f) const {
    // Tests whether the key is set, not its value: noFill set to false still replaces a true in
    // `f`.
    if (noFill) f.noFill = *noFill;
    if (loadLatency) f.loadLatency = *loadLatency;
    if (failToShow) f.failToShow = *failToShow;
    if (closeEarly) f.closeEarly = *closeEarly;
    if (reward) f.reward = *reward;
    if (callbacksOffMainThread) f.callbacksOffMainThread = *callbacksOffMainThread;
    return f;
}

bool ReadAdFaultOverrides(const engine::JsonReader& r, AdFaultOverrides& out) {
    if (!r.IsObject() || !r.OnlyKeys(AdmobFaultKeys())) return false;
    // The fault reader takes a null key as absent: the values it reads are the ones set here.
    AdmobFaults f;
    if (!ReadAdmobFaultKeys(r, f)) return false;
    AdFaultOverrides o = out;
    // An absent key keeps its slot and null empties it. With noFill true and loadLatency 2 in
    // `out`, reading {"noFill": null, "reward": "twice"} leaves loadLatency 2 and reward "twice".
    auto take = [&](const char* key, auto& slot, auto value) {
        if (!r.value().contains(key)) return;
        if (r.value()[key].is_null())
            slot.reset();
        else
            slot = value;
    };
    take("noFill", o.noFill, f.noFill);
    take("loadLatency", o.loadLatency, f.loadLatency);
    take("failToShow", o.failToShow, f.failToShow);
    take("closeEarly", o.closeEarly, f.closeEarly);
    take("reward", o.reward, f.reward);
    take("callbacksOffMainThread", o.callbacksOffMainThread, f.callbacksOffMainThread);
    out = o;
    return true;
}

AdFaultOverrides AdFaultScopes::Get(Level level, const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_);
    const auto& table = level == Level::Format ? formats_ : units_;
    auto it = table.find(name);
    return it == table.end() ? AdFaultOverrides{} : it->second;
}

void AdFaultScopes::Set(Level level, const std::string& name, const AdFaultOverrides& o) {
    {
        std::lock_guard<std::mutex> lock(m_);
        auto& table = level == Level::Format ? formats_ : units_;
        if (o.empty())
            table.erase(name);
        else
            table[name] = o;
    }
    // Placed after the block so that the lock is released before the trace call; removals are
    // traced too.
    SimulatorTrace::ScopedFaults(sdk_, level == Level::Format ? "formatFaults" : "unitFaults", name, o);
}

std::map<std::string, AdFaultOverrides> AdFaultScopes::All(Level level) const {
    std::lock_guard<std::mutex> lock(m_);
    return level == Level::Format ? formats_ : units_;
}

AdmobFaults AdFaultScopes::For(const AdmobFaults& network, const std::string& format, const std::string& unitId) const {
    std::lock_guard<std::mutex> lock(m_);
    AdmobFaults f = network;
    // Format first, unit last, so the unit wins: a latency of 1 from the network, 3 from the
    // format and 5 from the unit gives 5.
    if (auto it = formats_.find(format); it != formats_.end()) f = it->second.Over(f);
    if (auto it = units_.find(unitId); it != units_.end()) f = it->second.Over(f);
    return f;
}

}  // namespace sdk
