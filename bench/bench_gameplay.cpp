// The play scene as a player reaches it: the engine with the game's build list, the services
// up (service hub, simulators), splash, menu, PLAY, "GamePlay". With 100, 1,000 and 10,000 extra
// pickables on a yard of their own beside the house:
//   BM_PlaySceneLoad      building "GamePlay" from the menu (manual time: the load's frame)
//   BM_PlaySceneTeardown  leaving it for the menu again (manual time: the unload's frame)
//   BM_PlaySceneFrame     a steady frame, in ns per frame and heap allocations per frame
//                         (malloc level, the main thread's and every thread's)
// Scenes grow linearly when 10 times the objects take at most 10 times as long.
// BM_HouseFrame puts a steady frame of the full house (content/house.json: pickables, fleeing
// characters, cars, doors, props) next to one of the bare room the play scene was before it
// (argument 0), in the same run and through the same boot.
// Beside them, 100 breakables reassembling alone, which must not allocate, and 1,000 resting
// boxes alone, as bare bodies and as pickables, so the physics layer's share shows, kept awake
// and asleep, so what sleeping saves shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "gameplay/Pickables.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/EventSystem.h"
#include "scenes/GameScenes.h"
#include "scenes/PlaySceneParts.h"

using namespace engine;

namespace {

// Column and row of entry i in a grid `columns` wide.
float Column(int i, int columns) { return static_cast<float>(i % columns); }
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
void Quiet() { GetLogger().SetFilterLogType(LogType::Warning); }

void Report(benchmark::State& state, long allocs) {
    state.counters["ns_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
}

// The game's build list with `extra` ordinary pickables added to "GamePlay", on a floor of
// their own well away from the house (so the house's own play is as it ships), 0.5 m apart.
std::vector<SceneDefinition> BuildListWith(int extra, bool bareRoom = false) {
    std::vector<SceneDefinition> list = scenes::GameBuildList();
    for (SceneDefinition& d : list) {
        if (d.name != "GamePlay") continue;
        std::function<void(Scene&)> house =
            bareRoom ? std::function<void(Scene&)>(scenes::BuildBareRoomScene) : d.build;
        d.build = [house, extra](Scene& scene) {
            house(scene);
            const int columns = 100;
            auto* yard = GameObject::Create("Yard");
            yard->transform().SetPosition({100.0f + 25.0f, -0.5f, 25.0f});
            yard->AddComponent<BoxCollider>()->SetSize({60, 1, 60});
            for (int i = 0; i < extra; ++i) {
                const Vector3 at(100.0f + Column(i, columns) * 0.5f, 0.15f, Row(i, columns) * 0.5f);
                scenes::MakePickable(scenes::PickableKind::Ordinary, at, "Extra" + std::to_string(i));
            }
        };
    }
    return list;
}

bool RunUntilScene(Engine& e, const std::string& name, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
        if (SceneManager::GetActiveScene() && SceneManager::GetActiveScene()->name() == name) return true;
        e.Step(kFrame);
    }
    return SceneManager::GetActiveScene() && SceneManager::GetActiveScene()->name() == name;
}

// Splash (the services come up), the menu, then PLAY: the garage's first vehicle, the first
// mode, its first level, and the loading panel.
bool BootToPlay(Engine& e, int extra, bool bareRoom = false) {
    e.SetBuildList(BuildListWith(extra, bareRoom));
    SceneManager::LoadScene(0);
    if (!RunUntilScene(e, "_main_menu", 10)) return false;
    e.Advance(0.5, kFrame);
    for (const char* button : {"PlayButton", "SelectVehicleButton", "Mode0Button", "Level1Button"})
        if (!EventSystem::ClickByName(button)) return false;
    return RunUntilScene(e, "GamePlay", 15);
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Frames of a steady play scene: 2 s to settle first, then at most 5 s of game time, so the
// first mission offer (20 s in) never freezes the game during the run.
void BM_PlaySceneFrame(benchmark::State& state) {
    Quiet();
    Engine e;
    if (!BootToPlay(e, static_cast<int>(state.range(0)))) {
        state.SkipWithError("the game did not reach \"GamePlay\"");
        return;
    }
    e.Advance(2.0, kFrame);
    const long before = alloc_counter::ThisThread(), beforeAll = alloc_counter::Total();
    for (auto _ : state) e.Step(kFrame);
    const long allocs = alloc_counter::ThisThread() - before, all = alloc_counter::Total() - beforeAll;
    if (Time::IsFrozen()) state.SkipWithError("the game froze during the run");
    Report(state, allocs);
    state.counters["allocs_per_frame_all_threads"] = static_cast<double>(all) / static_cast<double>(state.iterations());
    GetLogger().ResetSettings();
}
BENCHMARK(BM_PlaySceneFrame)
    ->ArgName("pickables")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

void BM_HouseFrame(benchmark::State& state) {
    Quiet();
    Engine e;
    if (!BootToPlay(e, 0, state.range(0) == 0)) {
        state.SkipWithError("the game did not reach \"GamePlay\"");
        return;
    }
    e.Advance(2.0, kFrame);
    const long before = alloc_counter::ThisThread(), beforeAll = alloc_counter::Total();
    for (auto _ : state) e.Step(kFrame);
    const long allocs = alloc_counter::ThisThread() - before, all = alloc_counter::Total() - beforeAll;
    if (Time::IsFrozen()) state.SkipWithError("the game froze during the run");
    Report(state, allocs);
    state.counters["allocs_per_frame_all_threads"] = static_cast<double>(all) / static_cast<double>(state.iterations());
    GetLogger().ResetSettings();
}
BENCHMARK(BM_HouseFrame)->ArgName("house")->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The house's frame with its cat and old man walking, noticing and (when the player
// comes near) chasing and kicking (characters = 1), next to the same scene with the two switched
// off after the boot (characters = 0): what the two characters cost a frame.
void BM_PlaySceneCharacters(benchmark::State& state) {
    Quiet();
    Engine e;
    if (!BootToPlay(e, 0)) {
        state.SkipWithError("the game did not reach \"GamePlay\"");
        return;
    }
    if (state.range(0) == 0)
        for (const char* name : {"Cat", "OldMan"})
            if (GameObject* go = GameObject::Find(name)) go->SetActive(false);
    e.Advance(2.0, kFrame);
    const long before = alloc_counter::ThisThread();
    for (auto _ : state) e.Step(kFrame);
    const long allocs = alloc_counter::ThisThread() - before;
    if (Time::IsFrozen()) state.SkipWithError("the game froze during the run");
    Report(state, allocs);
    GetLogger().ResetSettings();
}
BENCHMARK(BM_PlaySceneCharacters)
    ->ArgName("characters")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(300)
    ->Unit(benchmark::kMicrosecond);

// One load of "GamePlay" from the menu, or one unload back to the menu, per iteration; each
// iteration does both and times its own half.
void LoadAndLeave(benchmark::State& state, bool timeLoad) {
    Quiet();
    Engine e;
    if (!BootToPlay(e, static_cast<int>(state.range(0)))) {
        state.SkipWithError("the game did not reach \"GamePlay\"");
        return;
    }
    e.Advance(0.5, kFrame);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        SceneManager::LoadScene("_main_menu");
        e.Step(kFrame);
        const double leave = Seconds(t0);
        e.Advance(0.2, kFrame);
        t0 = std::chrono::steady_clock::now();
        SceneManager::LoadScene("GamePlay");
        e.Step(kFrame);
        const double load = Seconds(t0);
        e.Advance(0.2, kFrame);
        state.SetIterationTime(timeLoad ? load : leave);
    }
    GetLogger().ResetSettings();
}
void BM_PlaySceneLoad(benchmark::State& state) { LoadAndLeave(state, true); }
void BM_PlaySceneTeardown(benchmark::State& state) { LoadAndLeave(state, false); }
BENCHMARK(BM_PlaySceneLoad)
    ->ArgName("pickables")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlaySceneTeardown)
    ->ArgName("pickables")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_ReassemblyOnly(benchmark::State& state) {
    Quiet();
    Engine e;
    AddReassembling(kReassembling, 0.0f);
    e.Advance(0.5, kFrame);
    const long before = alloc_counter::ThisThread();
    for (auto _ : state) e.Step(kFrame);
    Report(state, alloc_counter::ThisThread() - before);
    GetLogger().ResetSettings();
}
BENCHMARK(BM_ReassemblyOnly)->Unit(benchmark::kMicrosecond);

// 1,000 boxes resting on a room's floor, bare or carrying Pickables, given time to settle (and,
// where bodies may sleep, to fall asleep), then stepped frame by frame.
void RestingBoxes(benchmark::State& state, bool pickables, const SleepSettings& sleep) {
    Quiet();
    EngineSettings settings;
    settings.sleep = sleep;
    Engine e(std::make_unique<ManualClock>(), settings);
    {
        ConstructionScope scope;
        scenes::MakeRoom({40, 3, 40});
        for (int i = 0; i < kResting; ++i) {
            const Vector3 at(-16.0f + Column(i, 32), 0.15f, -15.0f + Row(i, 32));
            auto* go = GameObject::Create("B");
            go->transform().SetPosition(at);
            go->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
            go->AddComponent<engine::Rigidbody>();
            if (pickables) go->AddComponent<Pickables>();
        }
    }
    e.Advance(2.0 + static_cast<double>(std::min(sleep.time, 10.0f)), kFrame);
    const long before = alloc_counter::ThisThread();
    for (auto _ : state) e.Step(kFrame);
    Report(state, alloc_counter::ThisThread() - before);
    GetLogger().ResetSettings();
}

SleepSettings NeverSleep() {
    SleepSettings s;
    s.time = Mathf::Infinity;
    return s;
}

// For comparison: the 1,000 resting boxes alone, kept awake, as bare bodies (0) and carrying
// Pickables (1), so the physics layer's share of the frame's cost and allocations shows.
void BM_RestingBodies(benchmark::State& state) { RestingBoxes(state, state.range(0) != 0, NeverSleep()); }
BENCHMARK(BM_RestingBodies)->ArgName("with_pickables")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// 1,000 resting pickables kept awake (0) next to the same asleep with the engine's default
// sleep settings (1): what sleeping saves.
void BM_RestingPickables(benchmark::State& state) {
    RestingBoxes(state, true, state.range(0) ? SleepSettings{} : NeverSleep());
}
BENCHMARK(BM_RestingPickables)->ArgName("asleep")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
