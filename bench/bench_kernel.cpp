// Frame-loop cost of components and routines and heap allocations in a steady-state frame
// (dispatcher throughput: bench_dispatcher). Each next to the plain C++ it stands on, measured
// in the same run.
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

}  // namespace

BENCHMARK_MAIN();
