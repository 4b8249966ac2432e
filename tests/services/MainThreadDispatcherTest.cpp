// The main-thread queue, delayed execution and the wait caches.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "platform/core/Time.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"
#include "support/EngineTest.h"

using namespace engine;
using BrimCode::MethodDispatcher::MainThreadDispatcher;
using testing_support::EngineTest;

namespace {

// Checks the queue that carries actions to the main thread, along with delayed execution, the
// shared wait objects and the lifetime of the dispatcher's host. Actions go in through a static
// call from any thread, and a live dispatcher runs them during a Step. The queue belongs to the
// process and not to a dispatcher, so actions can outlast a test or wait for a dispatcher to
// appear. The constructor therefore creates one and steps once before each test body; tests that
// must begin without a dispatcher restart the engine first.
class MainThreadDispatcherTest : public EngineTest {
protected:
    MainThreadDispatcherTest() {
        MainThreadDispatcher::Instance();
        Step();  // drain anything an earlier test left in the process-wide queue
    }
};

TEST_F(MainThreadDispatcherTest, ActionsFromWorkerRunInOrderNextFrameOnMainThread) {
    std::vector<std::string> order;
    std::vector<std::thread::id> threads;
    std::thread worker([&] {
        for (const char* name : {"A", "B", "C"})
            MainThreadDispatcher::ExecuteOnMainThread([&order, &threads, name] {
                order.push_back(name);
                threads.push_back(std::this_thread::get_id());
            });
    });
    worker.join();
    // The worker has been joined, so all three actions are queued by now; an empty list shows that
    // queuing does not run them on the calling thread.
    EXPECT_TRUE(order.empty());
    Step();
    EXPECT_EQ(order, (std::vector<std::string>{"A", "B", "C"}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(MainThreadDispatcherTest, ActionQueuedByActionRunsInSamePass) {
    int ran = 0;
    MainThreadDispatcher::ExecuteOnMainThread([&] {
        ++ran;
        MainThreadDispatcher::ExecuteOnMainThread([&] { ++ran; });
    });
    Step();
    // The outer action raises the count to 1 and queues the inner one, which the same Step runs to
    // reach 2, leaving nothing pending.
    EXPECT_EQ(ran, 2);
    EXPECT_EQ(MainThreadDispatcher::PendingCount(), 0u);
}

// The same-pass action joins the end of the pass, after what was queued before it.
TEST_F(MainThreadDispatcherTest, ActionQueuedByActionRunsAfterThoseQueuedBeforeIt) {
    std::string order;
    MainThreadDispatcher::ExecuteOnMainThread([&] {
        order += "A";
        MainThreadDispatcher::ExecuteOnMainThread([&] { order += "C"; });
    });
    // The queue holds A and B when the pass starts, and running A puts C behind B. Running the
    // nested action on the spot would give "ACB".
    MainThreadDispatcher::ExecuteOnMainThread([&] { order += "B"; });
    Step();
    EXPECT_EQ(order, "ABC");
}

// Actions run outside the queue's lock: a producer never waits for a running action, and what
// it queues meanwhile runs in the next pass.
TEST_F(MainThreadDispatcherTest, ProducerDoesNotWaitForARunningAction) {
    bool queuedInTime = false, lateRan = false;
    MainThreadDispatcher::ExecuteOnMainThread([&] {
        auto producer =
            std::async(std::launch::async, [&] { MainThreadDispatcher::ExecuteOnMainThread([&] { lateRan = true; }); });
        // If the lock were held while actions run, the producer would block on it and this bounded
        // wait would end without the future being ready.
        queuedInTime = producer.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
    });
    Step();
    EXPECT_TRUE(queuedInTime);
    // An action queued by another thread during the pass waits for the next Step, unlike one that
    // a running action queues itself.
    EXPECT_FALSE(lateRan);
    Step();
    EXPECT_TRUE(lateRan);
}

TEST_F(MainThreadDispatcherTest, ThrowingActionEndsPassRestRunNextFrame) {
    ExpectLog(LogType::Exception, "action failed");
    std::vector<int> ran;
    MainThreadDispatcher::ExecuteOnMainThread([&] { ran.push_back(1); });
    MainThreadDispatcher::ExecuteOnMainThread([] { throw std::runtime_error("action failed"); });
    MainThreadDispatcher::ExecuteOnMainThread([&] { ran.push_back(3); });
    Step();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_EQ(log->Count(LogType::Exception, "action failed"), 1);
    Step();
    // Action 3 stayed queued while the throwing one was dropped; had that one been kept, it would
    // have ended this pass too before 3 could run.
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    // The lock was released: another thread can queue.
    std::thread t([] { MainThreadDispatcher::ExecuteOnMainThread([] {}); });
    t.join();
}

TEST_F(MainThreadDispatcherTest, CachedWaitsAreSharedPerExactDuration) {
    EXPECT_EQ(&MainThreadDispatcher::GetWaitForRealTimeSeconds(1), &MainThreadDispatcher::GetWaitForRealTimeSeconds(1));
    // A cache keyed on whole seconds would cut 1.5 to 1 and return the same object for both.
    EXPECT_NE(&MainThreadDispatcher::GetWaitForRealTimeSeconds(1),
              &MainThreadDispatcher::GetWaitForRealTimeSeconds(1.5f));
    EXPECT_EQ(&MainThreadDispatcher::GetWaitForSeconds(2), &MainThreadDispatcher::GetWaitForSeconds(2));
    EXPECT_FLOAT_EQ(MainThreadDispatcher::GetWaitForSeconds(2).seconds, 2.0f);
}

TEST_F(MainThreadDispatcherTest, ExecuteWithDelayWaitsFramePlusRealSecondsEvenAtScaleZero) {
    Time::SetTimeScale(0);
    double queuedAt = E().unscaledTime();
    double ranAt = -1;
    long queuedFrame = E().frameCount();
    long ranFrame = -1;
    MainThreadDispatcher::Instance()->ExecuteWithDelay(
        [&] {
            ranAt = E().unscaledTime();
            ranFrame = E().frameCount();
        },
        2.0f);
    Advance(1.9, 0.1);
    // ranAt starts at -1, so a negative value means the action has not run after 1.9 of the 2
    // seconds.
    EXPECT_LT(ranAt, 0);
    Advance(0.5, 0.1);
    ASSERT_GE(ranAt, 0) << "real-time delay runs while game time is frozen";
    // The small slack absorbs rounding from adding up many 0.1 s steps.
    EXPECT_GE(ranAt - queuedAt, 2.0 - 1e-9);
    EXPECT_GE(ranFrame - queuedFrame, 2);
}

TEST_F(MainThreadDispatcherTest, FirstUseCreatesPersistentHostThatSurvivesSceneLoad) {
    RestartEngine();
    E().SetBuildList({{"A", [](Scene&) {}}, {"B", [](Scene&) {}}});
    SceneManager::LoadScene(0);
    // The restart removed the dispatcher made by the fixture, and loading a scene does not create
    // one; only the Instance call below does.
    EXPECT_EQ(GameObject::Find("BRIM_MainThreadDispatcher"), nullptr);
    MainThreadDispatcher* d = MainThreadDispatcher::Instance();
    EXPECT_EQ(d->gameObject().name(), "BRIM_MainThreadDispatcher");
    SceneManager::LoadScene(1);
    EXPECT_EQ(MainThreadDispatcher::Instance(), d);
    EXPECT_NE(GameObject::Find("BRIM_MainThreadDispatcher"), nullptr);
}

TEST_F(MainThreadDispatcherTest, ActionQueuedBeforeAnyDispatcherRunsOnceOneExists) {
    RestartEngine();
    bool ran = false;
    // The action holds a reference to a local, and the queue outlives this test, so it has to run
    // before the test returns.
    MainThreadDispatcher::ExecuteOnMainThread([&] { ran = true; });
    Step();
    EXPECT_FALSE(ran);
    MainThreadDispatcher::Instance();
    Step();
    EXPECT_TRUE(ran);
}

TEST_F(MainThreadDispatcherTest, SecondDispatcherReplacesTheFirstHost) {
    Ref<GameObject> first(&MainThreadDispatcher::Instance()->gameObject());
    auto* second = GameObject::Create("another")->AddComponent<MainThreadDispatcher>();
    // After this frame the older host is destroyed, which empties the Ref, and Instance answers
    // with the newer component.
    Step();
    EXPECT_FALSE(first);
    EXPECT_EQ(MainThreadDispatcher::Instance(), second);
}

TEST_F(MainThreadDispatcherTest, ManyProducersLoseNothingAndKeepPerThreadOrder) {
    constexpr int kThreads = 8, kPerThread = 2000;
    std::vector<std::vector<int>> seen(kThreads);
    // Producers spin on this flag until every thread has been created, so that they all start
    // queuing together.
    std::atomic<bool> go{false};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i)
                MainThreadDispatcher::ExecuteOnMainThread(
                    [&seen, t, i] { seen[static_cast<std::size_t>(t)].push_back(i); });
        });
    go = true;
    // Frames run on the main thread while producers are busy.
    for (int f = 0; f < 200; ++f) Step();
    for (auto& p : producers) p.join();
    // With the producers joined nothing more can arrive, so one last pass empties what the 200
    // frames left behind.
    Step();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[static_cast<std::size_t>(t)].size(), static_cast<std::size_t>(kPerThread));
        // Each producer's list must hold 0 to 1999 with every value at its own index, so a lost,
        // repeated or swapped action shows up here or in the size check. The lists need no lock
        // because only the main thread appends to them.
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(seen[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)], i);
    }
}

}  // namespace
