// Frame-loop cost of components and routines, object creation and destruction, and heap
// allocations in a steady-state frame (dispatcher throughput: bench_dispatcher). Each next to the
// plain C++ it stands on, measured in the same run; the plain side's types live in
// baseline/KernelBaselines.cpp so its calls are real calls, and every side's result is consumed.
#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <new>
#include <thread>

#include "AllocationCounter.h"
#include "baseline/KernelBaselines.h"
#include "platform/core/Engine.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"

using namespace engine;
using BrimCode::MethodDispatcher::MainThreadDispatcher;

namespace {

constexpr int kCount = 10000;

// The component side of the step comparison: the same work as kernel_bench::PlainStep.
struct Counting : MonoBehaviour {
    void Update() override { ++ticks; }
    std::int64_t ticks = 0;
};

struct Empty : MonoBehaviour {};

struct Waiter : MonoBehaviour {
    Routine Loop() {
        const WaitForSeconds& w = MainThreadDispatcher::GetWaitForSeconds(1.0f);
        for (;;) co_await w;
    }
};

double PerItem(benchmark::State& state, double items) { return static_cast<double>(state.iterations()) * items; }

void BM_ComponentsStep(benchmark::State& state) {
    Engine e;
    std::vector<Counting*> cs;
    for (int i = 0; i < kCount; ++i) cs.push_back(GameObject::Create("c")->AddComponent<Counting>());
    e.Step(1.0 / 60);
    for (auto _ : state) e.Step(1.0 / 60);
    std::int64_t ticks = 0;
    for (auto* c : cs) ticks += c->ticks;
    benchmark::DoNotOptimize(ticks);
    state.counters["ns_per_component"] =
        benchmark::Counter(PerItem(state, kCount), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentsStep)->Unit(benchmark::kMicrosecond);

// The same virtual call on objects whose type the compiler cannot see.
void BM_RawVirtualStep(benchmark::State& state) {
    std::vector<std::unique_ptr<kernel_bench::PlainStep>> objs;
    for (int i = 0; i < kCount; ++i) objs.push_back(kernel_bench::MakePlainStep());
    for (auto _ : state)
        for (auto& o : objs) o->Update();
    std::int64_t ticks = 0;
    for (auto& o : objs) ticks += o->ticks();
    benchmark::DoNotOptimize(ticks);
    state.counters["ns_per_component"] =
        benchmark::Counter(PerItem(state, kCount), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawVirtualStep)->Unit(benchmark::kMicrosecond);

// The same loop over objects spread through memory the way components are among their game
// objects (about half a kilobyte apart), which tells the engine's bookkeeping from the cost of
// reaching objects that do not share cache lines.
void BM_RawVirtualStepSpread(benchmark::State& state) {
    std::vector<std::unique_ptr<kernel_bench::PlainStep>> objs;
    std::vector<std::unique_ptr<char[]>> between;
    for (int i = 0; i < kCount; ++i) {
        objs.push_back(kernel_bench::MakePlainStep());
        between.emplace_back(new char[512]);
    }
    for (auto _ : state)
        for (auto& o : objs) o->Update();
    std::int64_t ticks = 0;
    for (auto& o : objs) ticks += o->ticks();
    benchmark::DoNotOptimize(ticks);
    state.counters["ns_per_component"] =
        benchmark::Counter(PerItem(state, kCount), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RawVirtualStepSpread)->Unit(benchmark::kMicrosecond);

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
    state.counters["ns_per_routine"] = benchmark::Counter(static_cast<double>(state.iterations()) * kCount,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RoutinesAwaitingCachedWait)->Unit(benchmark::kMicrosecond);

// The same number of 1-s callbacks in a time-ordered queue, advanced by the same frame time.
void BM_PlainTimers(benchmark::State& state) {
    kernel_bench::PlainTimers timers(kCount, 1.0);
    for (int i = 0; i < 5; ++i) timers.Advance(1.0 / 60);
    for (auto _ : state) timers.Advance(1.0 / 60);
    benchmark::DoNotOptimize(timers.fired());
    state.counters["ns_per_routine"] =
        benchmark::Counter(PerItem(state, kCount), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainTimers)->Unit(benchmark::kMicrosecond);

// N objects with a behaviour each: created, woken and started, destroyed at the end of the next
// frame. The time per object should not grow with N.
void BM_CreateDestroyObjects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Engine e;
    std::vector<GameObject*> objs(static_cast<std::size_t>(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) {
            objs[static_cast<std::size_t>(i)] = GameObject::Create("o");
            objs[static_cast<std::size_t>(i)]->AddComponent<Empty>();
        }
        e.Step(1.0 / 60);
        for (GameObject* go : objs) Destroy(go);
        e.Step(1.0 / 60);
    }
    benchmark::DoNotOptimize(e.behaviourCount());
    state.counters["ns_per_object"] =
        benchmark::Counter(PerItem(state, n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CreateDestroyObjects)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
