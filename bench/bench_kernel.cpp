// Frame-loop cost of components and routines, dispatcher throughput, and heap allocations in a
// steady-state frame. Each next to the plain C++ it stands on, measured in the same run.
#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

#include "platform/core/Engine.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

#include "AllocationCounter.h"

using namespace engine;
using BrimCode::MethodDispatcher::MainThreadDispatcher;


namespace {

constexpr int kCount = 10000;

struct Empty : MonoBehaviour {
    void Update() override {}
};

struct Waiter : MonoBehaviour {
    Routine Loop() {
        const WaitForSeconds& w = MainThreadDispatcher::GetWaitForSeconds(1.0f);
        for (;;) co_await w;
    }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() {}
};
struct PlainDerived : PlainBase {
    void Update() override { benchmark::ClobberMemory(); }
};

void BM_ComponentsEmptyUpdate(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < kCount; ++i) GameObject::Create("c")->AddComponent<Empty>();
    e.Step(1.0 / 60);
    for (auto _ : state) e.Step(1.0 / 60);
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentsEmptyUpdate)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objs;
    for (int i = 0; i < kCount; ++i) objs.push_back(std::make_unique<PlainDerived>());
    for (auto _ : state)
        for (auto& o : objs) o->Update();
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

void BM_RoutinesAwaitingCachedWait(benchmark::State& state) {
    Engine e;
    for (int i = 0; i < kCount; ++i) {
        auto* w = GameObject::Create("w")->AddComponent<Waiter>();
        w->StartCoroutine(w->Loop());
    }
    for (int i = 0; i < 5; ++i) e.Step(1.0 / 60);
    long before = alloc_counter::Total();
    for (auto _ : state) e.Step(1.0 / 60);
    long allocs = alloc_counter::Total() - before;
    state.counters["ns_per_routine"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RoutinesAwaitingCachedWait)->Unit(benchmark::kMicrosecond);

// Producers queue `perThread` actions each; the main thread drains frame by frame.
void BM_DispatcherThroughput(benchmark::State& state) {
    const int producers = static_cast<int>(state.range(0));
    constexpr int perThread = 20000;
    Engine e;
    MainThreadDispatcher::Instance();
    long total = 0;
    for (auto _ : state) {
        std::atomic<long> ran{0};
        std::vector<std::thread> ts;
        for (int p = 0; p < producers; ++p)
            ts.emplace_back([&] {
                for (int i = 0; i < perThread; ++i) MainThreadDispatcher::ExecuteOnMainThread([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
            });
        while (ran.load() < static_cast<long>(producers) * perThread) e.Step(1.0 / 60);
        for (auto& t : ts) t.join();
        total += static_cast<long>(producers) * perThread;
    }
    state.counters["actions_per_s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DispatcherThroughput)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareMutexDeque(benchmark::State& state) {
    const int producers = static_cast<int>(state.range(0));
    constexpr int perThread = 20000;
    std::mutex m;
    std::deque<std::function<void()>> q;
    long total = 0;
    for (auto _ : state) {
        std::atomic<long> ran{0};
        std::vector<std::thread> ts;
        for (int p = 0; p < producers; ++p)
            ts.emplace_back([&] {
                for (int i = 0; i < perThread; ++i) {
                    std::lock_guard<std::mutex> l(m);
                    q.push_back([&ran] { ran.fetch_add(1, std::memory_order_relaxed); });
                }
            });
        while (ran.load() < static_cast<long>(producers) * perThread) {
            std::lock_guard<std::mutex> l(m);
            while (!q.empty()) {
                q.front()();
                q.pop_front();
            }
        }
        for (auto& t : ts) t.join();
        total += static_cast<long>(producers) * perThread;
    }
    state.counters["actions_per_s"] = benchmark::Counter(static_cast<double>(total), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareMutexDeque)->Arg(1)->Arg(4)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
