// A play-scene frame: the player aiming, a mission handler waiting to offer, 1,000 pickables at
// rest on the floor and 100 breakable ones flying their pieces home, in ns per frame and heap
// allocations per steady-state frame. Beside it, the same 100 reassemblies alone, which must
// not allocate, and the resting boxes alone.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "gameplay/MissionHandler.h"
#include "gameplay/Pickables.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/PlaySceneParts.h"

#include "AllocationCounter.h"

using namespace engine;


namespace {

// Column and row of entry i in a grid `columns` wide.
float Column(int i, int columns) {
    return static_cast<float>(i % columns);
}
float Row(int i, int columns) {
    return static_cast<float>(i / columns);  // NOLINT(bugprone-integer-division): whole rows
}

constexpr int kResting = 1000;
constexpr int kReassembling = 100;
constexpr double kFrame = 1.0 / 60.0;  // seconds of real time per frame

// Breakables whose pieces start 1 m from home and crawl back so slowly that the reassembly
// runs for the whole measurement.
void AddReassembling(int count, float z0) {
    std::vector<Pickables*> made;
    for (int i = 0; i < count; ++i) {
        const Vector3 at(-15.0f + Column(i, 20) * 1.5f, 0.15f, z0 + Row(i, 20) * 1.5f);
        made.push_back(scenes::MakePickable(scenes::PickableKind::Breakable, at, "Plate" + std::to_string(i)));
    }
    Engine::Current().Step(kFrame);  // start: the piece arrays are built
    for (Pickables* p : made) {
        p->lerpSpeed = 1e-4f;
        p->Breakables->SetActive(true);
        for (std::size_t k = 0; k < p->_piecesRb.size(); ++k) {
            p->_piecesRb[k]->gameObject().SetActive(true);
            p->_piecesRb[k]->transform().SetLocalPosition(p->_startPositions[k] + Vector3(0, 1, 0));
        }
        p->Reverse();
    }
}

// No "...112233" line per reassembling object.
void Quiet() {
    GetLogger().SetFilterLogType(LogType::Warning);
}

void Report(benchmark::State& state, long allocs) {
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

void BM_PlaySceneFrame(benchmark::State& state) {
    Quiet();
    Engine e;
    {
        ConstructionScope scope;
        scenes::MakeRoom({40, 3, 40});
        scenes::PlayScreen screen = scenes::MakePlayScreen();
        scenes::PlayerRig rig = scenes::MakePlayer(screen, {0, 0, -18});
        scenes::MakeCat({5, 0, -18});
        scenes::MakeVehicleRig();
        scenes::MissionSetup carry;
        MissionHandler* h = scenes::MakeMissionHandler(screen, rig.player, {{"Carry", carry}});
        h->missionCallDelay = 1e6f;  // the offer never comes during the run
        for (int i = 0; i < kResting; ++i) {
            const Vector3 at(-16.0f + Column(i, 32), 0.15f, -15.0f + Row(i, 32));
            scenes::MakePickable(scenes::PickableKind::Ordinary, at, "Box" + std::to_string(i));
        }
    }
    AddReassembling(kReassembling, 18.0f - 1.5f * Row(kReassembling, 20));
    e.Advance(2.0, kFrame);  // everything at rest
    const long before = g_allocs.load();
    for (auto _ : state) e.Step(kFrame);
    Report(state, g_allocs.load() - before);
    GetLogger().ResetSettings();
}
BENCHMARK(BM_PlaySceneFrame)->Unit(benchmark::kMicrosecond);

void BM_ReassemblyOnly(benchmark::State& state) {
    Quiet();
    Engine e;
    AddReassembling(kReassembling, 0.0f);
    e.Advance(0.5, kFrame);
    const long before = g_allocs.load();
    for (auto _ : state) e.Step(kFrame);
    Report(state, g_allocs.load() - before);
    GetLogger().ResetSettings();
}
BENCHMARK(BM_ReassemblyOnly)->Unit(benchmark::kMicrosecond);

// For comparison: the 1,000 resting boxes alone, as bare bodies (0) and carrying Pickables (1),
// so the physics layer's share of the frame's cost and allocations shows.
void BM_RestingBodies(benchmark::State& state) {
    Quiet();
    Engine e;
    {
        ConstructionScope scope;
        scenes::MakeRoom({40, 3, 40});
        for (int i = 0; i < kResting; ++i) {
            const Vector3 at(-16.0f + Column(i, 32), 0.15f, -15.0f + Row(i, 32));
            auto* go = GameObject::Create("B");
            go->transform().SetPosition(at);
            go->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
            go->AddComponent<engine::Rigidbody>();
            if (state.range(0)) go->AddComponent<Pickables>();
        }
    }
    e.Advance(2.0, kFrame);
    const long before = g_allocs.load();
    for (auto _ : state) e.Step(kFrame);
    Report(state, g_allocs.load() - before);
    GetLogger().ResetSettings();
}
BENCHMARK(BM_RestingBodies)->ArgName("with_pickables")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
