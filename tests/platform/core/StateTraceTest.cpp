// The trace's view of time and state: every change of the time scale or of the freeze holders is
// a "time" record of what holds after it, and the state hash changes exactly when something it
// covers does.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/StateHash.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Keeps trace records in memory and checks them, together with the state hash, against scripted
// changes. The fixture registers the sink for the length of a test, so its body changes the time
// scale, the freezes, the objects or the preferences and then reads back the records of one kind.
// Records come back in the order they were written, which lets the tests compare them by index.
// The hash cases call StateHash directly instead and compare it with a starting value.
class Records final : public TraceSink {
public:
    void Write(const TraceRecord& r) override { all.push_back(r); }
    std::vector<TraceRecord> Of(const std::string& kind) const {
        std::vector<TraceRecord> out;
        for (auto& r : all)
            if (r.kind == kind) out.push_back(r);
        return out;
    }
    std::vector<TraceRecord> all;
};

// A missing field comes back as null, so the callers' std::get throws and the test fails instead
// of comparing a made-up default.
TraceValue Field(const TraceRecord& r, const std::string& name) {
    for (auto& [k, v] : r.fields)
        if (k == name) return v;
    return nullptr;
}

class StateTraceTest : public EngineTest {
protected:
    StateTraceTest() { Trace::AddSink(records); }
    // This runs before the EngineTest destructor, so the sink is already gone when the base class
    // tears down.
    ~StateTraceTest() override { Trace::RemoveSink(records); }
    std::shared_ptr<Records> records = std::make_shared<Records>();
};

TEST_F(StateTraceTest, EachChangeOfScaleOrHoldersIsOneTimeRecord) {
    GameObject* wasted = GameObject::Create("WastedPanel");
    GameObject* pause = GameObject::Create("PausePanel");
    Time::SetTimeScale(1);  // no change: no record
    Time::Freeze(wasted);
    Time::Freeze(wasted);  // held already
    Time::Freeze(pause);
    Time::ReleaseFreeze(wasted);
    Time::ReleaseFreeze(wasted);  // not held any more
    // The scale changes while PausePanel still holds its freeze, so the record says scale 0.5 but
    // effective 0.
    Time::SetTimeScale(0.5f);
    Destroy(pause);
    Step();  // destroyed at the frame's end ...
    Step();  // ... its freeze released at the next frame's start
    const auto time = records->Of("time");
    struct Want {
        double scale;
        bool frozen;
        const char* holders;
    };
    // Nine steps give five rows: the first freeze, the second owner, the first release, the new
    // scale, and the release through destruction. The repeated calls add no row.
    const Want want[] = {{1, true, "WastedPanel (GameObject)"},
                         {1, true, "WastedPanel (GameObject), PausePanel (GameObject)"},
                         {1, true, "PausePanel (GameObject)"},
                         {0.5, true, "PausePanel (GameObject)"},
                         {0.5, false, ""}};
    // An ASSERT, because the loop below indexes want by the size of time.
    ASSERT_EQ(time.size(), std::size(want));
    for (std::size_t i = 0; i < time.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::get<double>(Field(time[i], "scale")), want[i].scale);
        EXPECT_EQ(std::get<bool>(Field(time[i], "frozen")), want[i].frozen);
        EXPECT_EQ(std::get<double>(Field(time[i], "effective")), want[i].frozen ? 0 : want[i].scale);
        EXPECT_EQ(std::get<std::string>(Field(time[i], "holders")), want[i].holders);
    }
}

TEST_F(StateTraceTest, HashFollowsWhatItCoversAndIgnoresRoundingNoise) {
    GameObject* box = GameObject::Create("Box");
    GameObject* lid = GameObject::Create("Lid");
    lid->transform().SetParent(&box->transform());
    const std::uint64_t start = StateHash(E());
    EXPECT_EQ(StateHash(E()), start) << "the same state, the same hash";

    // Each case starts from the same state, so undo has to restore fully what apply changed;
    // otherwise the following cases are compared with the wrong start.
    struct Case {
        const char* change;
        std::function<void()> apply, undo;
        bool changes;
    };
    const Case cases[] = {
        {"a move below a thousandth",
         [&] {
             box->transform().SetLocalPosition({0.0001f, 0, 0});
         },
         [&] { box->transform().SetLocalPosition({}); }, false},
        {"a move of a centimetre",
         [&] {
             box->transform().SetLocalPosition({0.01f, 0, 0});
         },
         [&] { box->transform().SetLocalPosition({}); }, true},
        {"a child switched off", [&] { lid->SetActive(false); }, [&] { lid->SetActive(true); }, true},
        {"a renamed object", [&] { lid->SetName("Top"); }, [&] { lid->SetName("Lid"); }, true},
        {"a preference", [&] { E().prefs().SetInt("Cash", 60); }, [&] { E().prefs().DeleteKey("Cash"); }, true},
        {"the time scale", [] { Time::SetTimeScale(0.5f); }, [] { Time::SetTimeScale(1); }, true},
        {"a freeze", [&] { Time::Freeze(box); }, [&] { Time::ReleaseFreeze(box); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        c.apply();
        EXPECT_EQ(StateHash(E()) != start, c.changes);
        c.undo();
        EXPECT_EQ(StateHash(E()), start) << "undone, the hash is back";
    }
}

TEST_F(StateTraceTest, StateRecordsComeEveryNFramesAndNoneAtZero) {
    // With an interval of 3, nine steps give records at frames 3, 6 and 9.
    auto* system = E().GetOrAddSystem<StateHashTrace>(3);
    for (int i = 0; i < 9; ++i) Step();
    auto state = records->Of("state");
    ASSERT_EQ(state.size(), 3u);
    for (std::size_t i = 0; i < state.size(); ++i) EXPECT_EQ(state[i].frame, static_cast<long>(3 * (i + 1)));
    EXPECT_EQ(std::get<std::string>(Field(state[0], "hash")).size(), 16u);
    // Zero switches the records off: nine more steps leave the count at 3.
    system->SetEveryFrames(0);
    for (int i = 0; i < 9; ++i) Step();
    EXPECT_EQ(records->Of("state").size(), 3u);
}

}  // namespace
