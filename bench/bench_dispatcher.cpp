// The main-thread dispatcher under producers on other threads, in the game as it runs (a live
// engine with its service hub configured from the config folder), next to a bare mutex and deque
// doing the same work: each producer queues `kPerThread` actions that count themselves; the main
// thread runs frames (the dispatcher) or drains (the baseline) until every action has run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "AllocationCounter.h"
#include "baseline/BareMutexQueue.h"
#include "platform/core/Engine.h"
#include "sdk/ServiceHub.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

using namespace engine;
using BrimCode::MethodDispatcher::MainThreadDispatcher;

namespace {

constexpr int kPerThread = 20000;

template <class Push, class Drain>
void RunProducers(benchmark::State& state, Push push, Drain drain) {
    const int producers = static_cast<int>(state.range(0));
    const long expected = static_cast<long>(producers) * kPerThread;
    long total = 0;
    for (auto _ : state) {
        std::atomic<long> ran{0};
        std::vector<std::thread> ts;
        for (int p = 0; p < producers; ++p)
            ts.emplace_back([&] {
                for (int i = 0; i < kPerThread; ++i) push([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
            });
        while (ran.load(std::memory_order_relaxed) < expected) drain();
        for (auto& t : ts) t.join();
        total += expected;
    }
    state.counters["actions_per_s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}

void BM_DispatcherProducers(benchmark::State& state) {
    Engine e;
    sdk::ServiceHub::Get();  // the services run as in the game
    MainThreadDispatcher::Instance();
    e.Step(1.0 / 60);
    RunProducers(
        state, [](std::function<void()> a) { MainThreadDispatcher::ExecuteOnMainThread(std::move(a)); },
        [&e] { e.Step(1.0 / 60); });
}
BENCHMARK(BM_DispatcherProducers)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareMutexDeque(benchmark::State& state) {
    bench::BareMutexQueue* q = bench::NewBareMutexQueue();
    RunProducers(
        state, [q](std::function<void()> a) { bench::BarePush(q, std::move(a)); },
        [q] { benchmark::DoNotOptimize(bench::BareDrain(q)); });
    bench::DeleteBareMutexQueue(q);
}
BENCHMARK(BM_BareMutexDeque)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

// A steady frame of the service hub and the dispatcher (nothing due, nothing queued): its cost and
// its heap allocations, which must stay at zero.
void BM_ServicesSteadyFrame(benchmark::State& state) {
    Engine e;
    sdk::ServiceHub::Get();
    MainThreadDispatcher::Instance();
    for (int i = 0; i < 10; ++i) e.Step(1.0 / 60);
    long before = alloc_counter::Total();
    for (auto _ : state) e.Step(1.0 / 60);
    state.counters["allocs_per_frame"] =
        static_cast<double>(alloc_counter::Total() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ServicesSteadyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
