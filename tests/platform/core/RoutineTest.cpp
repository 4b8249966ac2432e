// Routines and delayed calls on the manual clock.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Records the steps of a routine so a test can tell when each segment ran.
class Runner : public MonoBehaviour {
public:
    // Shared by every routine and delayed call started on this component. Entries are appended in
    // execution order, so comparing the whole vector checks both what ran and in which order.
    std::vector<std::string> steps;

    // Leaves one entry while it waits and two once it has finished, so tests can read its progress
    // from steps.size() alone.
    Routine Waits(float seconds, bool realtime) {
        steps.push_back("begin");
        if (realtime)
            co_await WaitForSecondsRealtime{seconds};
        else
            co_await WaitForSeconds{seconds};
        steps.push_back("end");
    }
    // The coroutine frame keeps only a reference to w, so the caller's wait object must still be
    // alive when the body runs; tag is taken by value and lives in the frame.
    Routine Cached(const WaitForSeconds& w, std::string tag) {
        co_await w;
        // The stamp is game time in tenths of a second, rounded to nearest: 0.9999 gives 10.499,
        // cut to 10, so small clock rounding does not change the text.
        steps.push_back(tag + "@" + std::to_string(static_cast<int>(Time::time() * 10 + 0.5)));
    }
    Routine Child() {
        steps.push_back("child begin");
        co_await NextFrame{};
        steps.push_back("child end");
    }
    Routine Parent() {
        steps.push_back("parent begin");
        co_await Child();
        steps.push_back("parent end");
    }
    // Never finishes by itself, so a routine count of zero afterwards proves that something else
    // ended it.
    Routine Forever() {
        for (;;) {
            steps.push_back("tick");
            co_await NextFrame{};
        }
    }
    // The predicate is moved into the awaiter, which is part of this coroutine's frame; destroying
    // the frame while the predicate runs would destroy the callable under its own feet.
    Routine WaitsUntil(std::function<bool()> predicate) {
        co_await WaitUntil{std::move(predicate)};
        steps.push_back("resumed");
    }
    // Waiting a frame first makes the exception come out of a later resumption instead of out of
    // the StartCoroutine call.
    Routine Throws() {
        co_await NextFrame{};
        throw std::runtime_error("boom in routine");
    }
    void Ping() { steps.push_back("ping@" + std::to_string(static_cast<int>(Time::time() * 10 + 0.5))); }

protected:
    // Tests call Invoke right after AddComponent, so the name has to be registered by the time
    // that returns.
    void Awake() override { RegisterMethod("Ping", &Runner::Ping); }
};

class RoutineTest : public EngineTest {
protected:
    // Each call makes a separate object, so deactivating or destroying one runner leaves the
    // others alone. The pointer does not own it: tests that may destroy the runner hold a Ref
    // beside it.
    Runner* MakeRunner() { return GameObject::Create("runner")->AddComponent<Runner>(); }
};

TEST_F(RoutineTest, FirstSegmentRunsInsideStartCall) {
    Runner* r = MakeRunner();
    r->StartCoroutine(r->Waits(1, false));
    ASSERT_EQ(r->steps, (std::vector<std::string>{"begin"}));
}

TEST_F(RoutineTest, GameTimeWaitStandsStillAtScaleZeroRealTimeDoesNot) {
    Runner* game = MakeRunner();
    Runner* real = MakeRunner();
    Time::SetTimeScale(0);
    game->StartCoroutine(game->Waits(1, false));
    real->StartCoroutine(real->Waits(1, true));
    // 1.5 s of real time completes the real wait of 1 s, while game time, at scale 0, has not
    // moved.
    Advance(1.5);
    EXPECT_EQ(game->steps.size(), 1u);
    EXPECT_EQ(real->steps.size(), 2u);
    Time::SetTimeScale(1);
    // The game wait still has its full second to go, so 1.1 s at scale 1 is just enough to finish
    // it.
    Advance(1.1);
    EXPECT_EQ(game->steps.size(), 2u);
}

TEST_F(RoutineTest, OneCachedWaitWakesTwoRoutinesEachAtItsOwnTime) {
    Runner* r = MakeRunner();
    // One wait object serves both routines, so the due time must be kept per routine: a starts at
    // 0 and wakes at 1.0, b starts at 0.5 and wakes at 1.5.
    const WaitForSeconds shared{1.0f};
    r->StartCoroutine(r->Cached(shared, "a"));
    Advance(0.5, 0.1);
    r->StartCoroutine(r->Cached(shared, "b"));
    Advance(2.0, 0.1);
    ASSERT_EQ(r->steps.size(), 2u);
    EXPECT_EQ(r->steps[0], "a@10");
    EXPECT_EQ(r->steps[1], "b@15");
}

TEST_F(RoutineTest, NestedRoutineRunsFirstSegmentAndParentContinuesAfterIt) {
    Runner* r = MakeRunner();
    r->StartCoroutine(r->Parent());
    EXPECT_EQ(r->steps, (std::vector<std::string>{"parent begin", "child begin"}));
    // A single frame finishes the child and resumes the parent; the nesting costs no extra frame.
    Step();
    EXPECT_EQ(r->steps, (std::vector<std::string>{"parent begin", "child begin", "child end", "parent end"}));
}

TEST_F(RoutineTest, RoutineEndsWhenObjectDeactivatedOrDestroyed) {
    struct Case {
        const char* name;
        void (*end)(Runner*);
    };
    const Case cases[] = {
        {"deactivated", [](Runner* r) { r->gameObject().SetActive(false); }},
        {"destroyed", [](Runner* r) { Destroy(&r->gameObject()); }},
        {"stopped all", [](Runner* r) { r->StopAllCoroutines(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runner* r = MakeRunner();
        // One of the cases destroys the runner, after which r dangles; the Ref turns false then
        // and guards each later use of r.
        Ref<Runner> ref(r);
        r->StartCoroutine(r->Forever());
        Step();
        c.end(r);
        std::size_t ticks = ref ? r->steps.size() : 0;
        Advance(0.1);
        if (ref) {
            EXPECT_EQ(r->steps.size(), ticks);
            // Reactivating does not bring a stopped routine back.
            r->gameObject().SetActive(true);
            Advance(0.1);
            EXPECT_EQ(r->steps.size(), ticks);
        }
        EXPECT_EQ(E().routineCount(), 0u);
    }
}

TEST_F(RoutineTest, StopOneLeavesTheOther) {
    Runner* r = MakeRunner();
    // The first tick is recorded inside this call, before the stop below, which is why exactly one
    // "tick" is expected.
    Coroutine a = r->StartCoroutine(r->Forever());
    r->StartCoroutine(r->Waits(0.05f, false));
    r->StopCoroutine(a);
    Advance(0.2);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"tick", "begin", "end"}));
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefusedWithError) {
    ExpectLog(LogType::Error, "Coroutine couldn't be started");
    Runner* r = MakeRunner();
    r->gameObject().SetActive(false);
    Coroutine c = r->StartCoroutine(r->Waits(1, false));
    EXPECT_FALSE(c);
    // The Routine object was already created by calling Waits, yet "begin" is missing: the body
    // does not start until StartCoroutine accepts it.
    EXPECT_TRUE(r->steps.empty());
    EXPECT_EQ(log->Count(LogType::Error, "inactive"), 1);
}

TEST_F(RoutineTest, ExceptionInRoutineIsLoggedAndEndsIt) {
    ExpectLog(LogType::Exception, "boom in routine");
    Runner* r = MakeRunner();
    r->StartCoroutine(r->Throws());
    Advance(0.1);
    EXPECT_EQ(log->Count(LogType::Exception, "boom in routine"), 1);
    EXPECT_EQ(E().routineCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilPredicateThatEndsItsOwnRoutineEndsItCleanly) {
    ExpectLog(LogType::Exception, "predicate failed");
    // The predicate lives in the routine's frame; ending the routine from inside it must wait
    // until it has returned.
    struct Case {
        const char* name;
        void (*inPredicate)(Runner*);
    };
    const Case cases[] = {
        {"stops all routines", [](Runner* r) { r->StopAllCoroutines(); }},
        {"deactivates its object", [](Runner* r) { r->gameObject().SetActive(false); }},
        {"destroys its object at once", [](Runner* r) { DestroyImmediate(&r->gameObject()); }},
        {"throws", [](Runner*) { throw std::runtime_error("predicate failed"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Runner* r = MakeRunner();
        Ref<Runner> ref(r);
        auto inPredicate = c.inPredicate;
        r->StartCoroutine(r->WaitsUntil([r, inPredicate] {
            inPredicate(r);
            // Returning true would normally resume the routine, so empty steps below show that
            // ending it wins over a satisfied predicate.
            return true;
        }));
        Step();
        Step();
        if (ref) {
            EXPECT_TRUE(r->steps.empty()) << "an ended routine does not resume";
        }
        EXPECT_EQ(E().routineCount(), 0u);
    }
    // Counted over all four cases: only the last one throws, so the other three must end without
    // logging an exception.
    EXPECT_EQ(log->Count(LogType::Exception, "predicate failed"), 1);
}

TEST_F(RoutineTest, InvalidWaitDurationsLogAndWaitOneFrame) {
    ExpectLog(LogType::Error, "WaitForSeconds: invalid duration");
    // NaN needs its own case because every ordered comparison with it is false, so a plain "less
    // than zero" test would let it through.
    for (float bad : {-1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        Runner* r = MakeRunner();
        r->StartCoroutine(r->Waits(bad, false));
        Step();
        EXPECT_EQ(r->steps.size(), 2u) << bad;
    }
    EXPECT_EQ(log->Count(LogType::Error, "WaitForSeconds: invalid duration"), 2);
}

TEST_F(RoutineTest, InvokeByNameFiresOnceOnGameTimeAndCanBeCancelled) {
    Runner* r = MakeRunner();
    r->Invoke("Ping", 2);
    EXPECT_TRUE(r->IsInvoking("Ping"));
    Advance(1.9, 0.1);
    EXPECT_TRUE(r->steps.empty());
    // Game time reaches 2.9 here, but the stamp "ping@20" shows the call fired at 2.0, and the
    // single entry shows it did not repeat.
    Advance(1.0, 0.1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"ping@20"}));
    EXPECT_FALSE(r->IsInvoking("Ping"));

    r->Invoke("Ping", 1);
    r->CancelInvoke("Ping");
    Advance(2.0, 0.1);
    EXPECT_EQ(r->steps.size(), 1u);

    // Game time: frozen time does not fire it.
    r->Invoke("Ping", 0.5f);
    // The scale changes after the call was queued, so a pending call has to follow the game clock
    // and not a real time fixed in advance.
    Time::SetTimeScale(0);
    Advance(2.0, 0.1);
    EXPECT_EQ(r->steps.size(), 1u);
}

TEST_F(RoutineTest, InvokeOfUnknownNameIsAnErrorLine) {
    ExpectLog(LogType::Error, "NoSuchMethod");
    Runner* r = MakeRunner();
    r->Invoke("NoSuchMethod", 0);
    Advance(0.1);
    EXPECT_EQ(log->Count(LogType::Error, "NoSuchMethod"), 1);
}

TEST_F(RoutineTest, TimeScaleRefusesNegativeAndNaN) {
    ExpectLog(LogType::Error, "Time.timeScale: refused invalid scale");
    Time::SetTimeScale(0.5f);
    Time::SetTimeScale(-1);
    Time::SetTimeScale(std::numeric_limits<float>::quiet_NaN());
    Time::SetTimeScale(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.5f);
    EXPECT_EQ(log->Count(LogType::Error, "timeScale"), 3);
    Step(0);  // no real time passes: an infinite scale would have made game time NaN here
    EXPECT_EQ(Time::time(), 0.0);
    // At the surviving scale of 0.5, 0.1 s of real time gives 0.05 s of game time.
    Step(0.1);
    EXPECT_NEAR(Time::deltaTime(), 0.05f, 1e-6);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6);
}

}  // namespace

namespace {

// A wait of exactly n frames' worth of game or real time ends on the n-th frame, whatever the
// frame length, rather than one frame late through rounding.
TEST_F(RoutineTest, WaitsEndOnTheFrameThatCompletesThem) {
    // Most of these lengths have no exact binary form, so adding up 60 frames of 1/60 may land a
    // hair below 1.0; an exact comparison would then wait for frame 61.
    for (double dt : {0.02, 1.0 / 60, 0.1, 1.0 / 30}) {
        for (bool real : {false, true}) {
            SCOPED_TRACE(testing::Message() << "dt " << dt << (real ? " real" : " game"));
            RestartEngine();
            Runner* r = MakeRunner();
            r->StartCoroutine(r->Waits(1.0f, real));
            // Taken after the start, so only frames stepped by the loop count. The loop's limit of
            // 200 frames lies well above the 60 of the longest case and stops a wait that never
            // ends.
            const long start = E().frameCount();
            while (r->steps.size() < 2 && E().frameCount() - start < 200) Step(dt);
            EXPECT_EQ(E().frameCount() - start, std::lround(1.0 / dt));
        }
    }
}

// Routines that come due in the same frame run in the order they were started, whatever they
// wait for and whenever they come due within the frame; so do delayed calls, in the order asked.
TEST_F(RoutineTest, DueRoutinesAndCallsOfOneFrameRunInStartOrder) {
    Runner* r = MakeRunner();
    const WaitForSeconds second{1.0f};
    r->StartCoroutine(r->Cached(second, "a"));
    r->StartCoroutine(r->Cached(second, "b"));
    Advance(0.5);
    const WaitForSeconds half{0.5f};
    r->StartCoroutine(r->Cached(half, "c"));  // due at the same time as a and b
    // Due at 1.5, beyond the 1.1 s reached below, so d is absent from the expected list although
    // it was started before e.
    r->StartCoroutine(r->Cached(second, "d"));
    r->StartCoroutine(r->Cached(half, "e"));
    Advance(0.6);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"a@10", "b@10", "c@10", "e@10"}));
    // One long frame: everything due runs in start order, not in order of due time.
    r->steps.clear();
    Runner* s = MakeRunner();
    const WaitForSeconds longer{0.3f};
    const WaitForSeconds shorter{0.1f};
    s->StartCoroutine(s->Cached(longer, "long"));
    s->StartCoroutine(s->Cached(shorter, "short"));
    s->StartCoroutine(s->Child());
    s->steps.erase(s->steps.begin());  // "child begin"
    // One frame takes game time from about 1.1 to 1.42, past both due times. Both stamps read 14,
    // the time of the frame, although "short" came due near 1.2.
    Step(0.32);
    EXPECT_EQ(s->steps, (std::vector<std::string>{"long@14", "short@14", "child end"}));
}

TEST_F(RoutineTest, RoutineStoppedWhileQueuedNeverResumesAndItsSlotIsReused) {
    Runner* r = MakeRunner();
    const WaitForSeconds w{1.0f};
    Coroutine first = r->StartCoroutine(r->Cached(w, "stopped"));
    r->StopCoroutine(first);
    EXPECT_FALSE(r->IsInvoking());
    Coroutine second = r->StartCoroutine(r->Cached(w, "kept"));
    EXPECT_TRUE(E().scheduler().IsRoutineRunning(second));
    EXPECT_FALSE(E().scheduler().IsRoutineRunning(first)) << "an old handle never names the slot's new routine";
    Advance(1.1);
    EXPECT_EQ(r->steps, (std::vector<std::string>{"kept@10"}));
    EXPECT_EQ(E().routineCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallsDueInOneFrameRunInTheOrderAsked) {
    std::vector<std::string> order;
    struct Caller : MonoBehaviour {
        std::vector<std::string>* order = nullptr;
        // Awake runs before the test sets order, so the lambdas capture this and read the pointer
        // only when called.
        void Awake() override {
            RegisterMethod("A", [this] { order->push_back("A"); });
            RegisterMethod("B", [this] { order->push_back("B"); });
        }
    };
    auto* c = GameObject::Create("caller")->AddComponent<Caller>();
    c->order = &order;
    c->Invoke("B", 0.3f);
    c->Invoke("A", 0.1f);
    c->InvokeRepeating("B", 0.1f, 0.1f);
    // This frame passes the repeating call's due times 0.1, 0.2 and 0.3, yet it fires once; the
    // expected B, A, B is the order of the three requests, not of their due times.
    Step(0.35);
    EXPECT_EQ(order, (std::vector<std::string>{"B", "A", "B"}));
    order.clear();
    // Both single calls have already fired, so cancelling the repeating B leaves nothing pending.
    c->CancelInvoke("B");
    Advance(1);
    EXPECT_TRUE(order.empty());
}

TEST_F(RoutineTest, AdvanceRefusesMoreFramesThanItCanRun) {
    ExpectLog(LogType::Error, "Engine.Advance: refused");
    const long before = Time::frameCount();
    // About 6e13 frames. A refused call must run no frames at all, which the unchanged frame count
    // below checks.
    E().Advance(1e12, 1.0 / 60);
    E().Advance(std::numeric_limits<double>::infinity());
    E().Advance(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(Time::frameCount(), before);
    EXPECT_EQ(log->Count(LogType::Error, "Engine.Advance"), 3);
    E().Advance(0.05, 0.02);  // the ordinary case still runs its three frames
    EXPECT_EQ(Time::frameCount(), before + 3);
}

}  // namespace
