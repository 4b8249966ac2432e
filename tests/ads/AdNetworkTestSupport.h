// The fixture of the network managers' tests: quick formats on the simulated networks (loads in
// 0.2 s, ads of 3 s, everything filled, nothing failing unless the test sets a fault), the
// dispatcher and the facade running, and the run's "ad" trace records kept for assertions.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/AdmobManager.h"
#include "ads/AdsTestSupport.h"
#include "platform/core/Trace.h"
#include "sdk/SimulatedAdmob.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

namespace testing_support {

class AdTraceRecorder final : public engine::TraceSink {
public:
    void Write(const engine::TraceRecord& r) override {
        if (r.kind == "ad") records.push_back(r);
    }
    std::vector<engine::TraceRecord> records;
};

inline std::string TraceText(const engine::TraceRecord& r, const std::string& field) {
    for (auto& [name, v] : r.fields)
        if (name == field) {
            if (auto* s = std::get_if<std::string>(&v)) return *s;
            if (auto* d = std::get_if<double>(&v)) return std::to_string(static_cast<long long>(*d));
            if (auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
            return "null";
        }
    return "";
}

class AdNetworkTest : public AdsTest {
protected:
    using Admob = BrimCode::AdsManager::AdmobManager;

    AdNetworkTest() {
        sim.admob.initLatency = 0.1;
        for (const char* f : {"interstitial", "staticInterstitial", "rewarded", "rewardedInterstitial"}) {
            sdk::AdFormatSimulation s;
            s.loadLatency = 0.2;
            s.watchSeconds = 3;
            s.showFailureRate = 0;
            s.rewardRate = 1;
            sim.admob.formats[f] = s;
        }
        // The mediation network has nothing to offer unless a test says otherwise, so the first
        // network's tests see only their own network.
        sim.max.faults.noFill = true;
        ConfigureServices();
        engine::Trace::AddSink(trace);
    }
    ~AdNetworkTest() override { engine::Trace::RemoveSink(trace); }

    sdk::SimulatedAdmob& net() { return hub().admobSimulator(); }
    void SetFaults(const std::string& json) { ASSERT_EQ(net().Script("faults", json), ""); }

    // The dispatcher, the facade and the manager, started.
    Admob* StartAdmob() {
        BrimCode::MethodDispatcher::MainThreadDispatcher::Instance();
        Facade::Instance();
        Admob* m = Admob::Instance();
        Step();
        return m;
    }
    // The manager with its network initialised (without waiting for its 10-s timer).
    Admob* StartInitialised() {
        Admob* m = StartAdmob();
        m->Initializer();
        EXPECT_TRUE(StepUntil([] { return Admob::AdmobInitialzed(); }));
        return m;
    }
    // Remote configuration ready with the in-app defaults (rewarded shuffling off, rewarded
    // requests not served by interstitials), changed by `over`.
    void RemoteReady(std::map<std::string, std::string> over = {}) {
        std::map<std::string, std::string> v{
            {"IsRewardOnInter", "false"},   {"IsShufflingInter", "false"},     {"IsShuffleRewardVideoInter", "false"},
            {"IsMaxRewardedAllow", "true"}, {"IsAdmobRewardedAllow", "true"},  {"IsAdmobRewardedInterAllow", "true"},
            {"InterAllow", "true"},         {"MaxInterAllow", "true"},         {"AdmobInterAllow", "true"},
            {"IsAdsEnabled", "true"},       {"IsAdmobPaidEventAllow", "true"}, {"InternetCheckPopup", "true"}};
        for (auto& kv : over) v[kv.first] = kv.second;
        // A running facade activates its own fetch first; these values come after it.
        if (engine::FindObjectOfType<Facade>()) {
            EXPECT_TRUE(StepUntil([this] { return firebase().fetches() >= 1; }));
            Advance(0.5);  // the fetched set is activated
        }
        Facade::FirebaseInitialized() = true;
        firebase().ActivateValues(v);
    }

    // Ad trace records of one event ("load", "load_failed", "show", ...), optionally of one format,
    // of the network `network` ("" for every network and the facade).
    std::vector<engine::TraceRecord> Events(const std::string& event, const std::string& format = "") const {
        std::vector<engine::TraceRecord> out;
        for (auto& r : trace->records)
            if (TraceText(r, "event") == event && (format.empty() || TraceText(r, "format") == format) &&
                (network.empty() || TraceText(r, "network") == network || TraceText(r, "network").empty()))
                out.push_back(r);
        return out;
    }
    int Count(const std::string& event, const std::string& format = "") const {
        return static_cast<int>(Events(event, format).size());
    }
    // "event format" of every record, in order.
    std::vector<std::string> Sequence() const {
        std::vector<std::string> out;
        for (auto& r : trace->records)
            if (network.empty() || TraceText(r, "network") == network || TraceText(r, "network").empty())
                out.push_back(TraceText(r, "event") + " " + TraceText(r, "format"));
        return out;
    }

    std::shared_ptr<AdTraceRecorder> trace = std::make_shared<AdTraceRecorder>();
    std::string network = "admob";  // whose records Events and Sequence return
};

}  // namespace testing_support
