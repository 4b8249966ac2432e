// The engine core (platform/core): what it offers game code.
//   Engine.h        this frame loop and object registry: frames on an injected clock, creating
//                   and destroying objects (destruction has one defined point, the end of the
//                   frame), the lifecycle hooks in engine order, the per-frame subsystems
//                   (EngineSystem) and state-only facilities (State<T>), application notices
//   GameObject.h, Component.h, MonoBehaviour.h, Transform.h   the object model
//   Object.h        safe references (Ref<T>) that read empty once their target is destroyed
//   StaticHandle.h  single-instance handles of a class
//   PerRun.h        per-run state, one value per engine
//   Routine.h, Scheduler.h   routines and their waits, delayed calls by name
//   Scene.h, SceneLoader.h   scenes, the build list, loads and unloads (SceneManager)
//   Time.h          game and real time, time scale and freezes with owners
//   Clock.h         system and manual clocks
//   Debug.h, Trace.h         the log and the JSON-lines trace
//   Math.h          vectors, quaternions, helpers
// internal/ holds the engine's own entry points; game code does not include it.
//
// Per frame, in order:
//   1. time (real delta from the clock, game delta scaled and clamped); log lines written on
//      other threads since the last frame are delivered
//   2. async scene loads advance; a load whose activation is allowed activates
//   3. Start of components enabled since the last frame
//   4. physics steps of 0.02 s of game time: FixedUpdate, then each system's FixedStep
//   5. Update; delayed calls that are due; routines that are due; each system's Update
//   6. LateUpdate; each system's LateUpdate
//   7. end of frame: end-of-frame waits, destroys, synchronous scene loads
//
// The per-frame hooks (FixedUpdate, Update, LateUpdate) are called only on components whose type
// overrides them and that are started, active and enabled, in the order the components were
// added. A hook that throws is logged naming the hook, the component and its object, and the
// frame goes on.
//
// Threads: the object model, the frame, the scheduler and the preference store are main-thread
// only (the thread that created the engine). Debug and sanitizer builds abort with a message
// when an object is created, a component added, an object destroyed, a frame run, a routine
// started or the preference store reached from another thread. The log can be written from any
// thread: lines from other threads are delivered on the main thread at the start of the next
// frame (and when the engine shuts down).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"
#include "platform/core/Scheduler.h"

namespace engine {

class PlayerPrefsStore;

// A facility that joins the frame loop (physics, navigation, animation, tweens, ...). State that
// needs no step lives in Engine::State<T>() instead.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnSceneLoaded(Scene& /*scene*/) {}
    // The application went to the background (true) or came back (false); called after the
    // components' pause notices. Outside services that watch the application's life (an SDK's
    // foreground notifier) hear of it here.
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The engine is going away: called before any object is torn down, so a system that runs
    // threads can stop them while every component they might reach still exists.
    virtual void OnEngineShutdown() {}
};

// When resting bodies sleep: a body whose speed stays under both thresholds for `time` sleeps
// (is not simulated) until something wakes it (platform/physics/Rigidbody.h).
struct SleepSettings {
    float linearThreshold = 0.1f;   // metres per second
    float angularThreshold = 0.1f;  // radians per second
    float time = 2.0f;              // seconds of game time; infinity: bodies never sleep
};

struct EngineSettings {
    std::filesystem::path dataDir;  // preference store folder; empty keeps preferences in memory
    // Marks the preference store's file as the application's own (required with a dataDir; the
    // application gives it, so the engine carries no product name).
    std::string prefsApplicationId;
    std::filesystem::path configDir;  // build and simulation settings; empty: the default search
    int asyncLoadFrames = 4;          // frames an asynchronous load takes to reach 0.9
    float fixedDeltaTime = 0.02f;     // seconds of game time per physics step
    float maximumDeltaTime = 1.0f / 3.0f;
    SleepSettings sleep;
};

class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<ManualClock>(), EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The running engine. Game code reaches it through the static facades (Time, SceneManager,
    // PlayerPrefs, ...); there is one at a time.
    static Engine& Current();
    static Engine* TryCurrent();

    const EngineSettings& settings() const { return settings_; }
    Clock& clock() { return *clock_; }
    // The manual clock, or null when the engine runs on the system clock.
    ManualClock* manualClock() { return dynamic_cast<ManualClock*>(clock_.get()); }

    // One frame with the clock as it stands.
    void Frame();
    // Manual clock only: advance real time by dt, then run a frame.
    void Step(double dt);
    // Manual clock only: frames of dt real seconds until `seconds` have passed.
    void Advance(double seconds, double dt = 1.0 / 60.0);

    // Build list and scenes (SceneManager is the game's way in).
    SceneLoader& sceneLoader() { return loader_; }
    const SceneLoader& sceneLoader() const { return loader_; }
    void SetBuildList(std::vector<SceneDefinition> scenes) { loader_.SetBuildList(std::move(scenes)); }
    const std::vector<SceneDefinition>& buildList() const { return loader_.buildList(); }
    int FindBuildIndex(const std::string& name) const { return loader_.FindBuildIndex(name); }
    Scene* activeScene() const { return loader_.activeScene(); }
    Scene* persistentScene() const { return loader_.persistentScene(); }
    std::vector<Scene*> scenes() const { return loader_.scenes(); }              // loaded, non-persistent
    std::vector<Scene*> loadedScenes() const { return loader_.loadedScenes(); }  // persistent last
    // Calls f(GameObject*) for every live object of the loaded scenes (persistent last) without
    // allocating, until f returns true; returns whether it did. f must not create or destroy
    // objects at once.
    template <class F>
    bool VisitObjects(F&& f) const {
        return loader_.VisitObjects(std::forward<F>(f));
    }

    // Routines and delayed calls (MonoBehaviour is the game's way in).
    Scheduler& scheduler() { return scheduler_; }

    // Subsystems: facilities stepped by the frame loop.
    template <class T>
    T* GetSystem() const {
        // Looked up many times a frame (every physics query, every agent), so the main thread
        // keeps what it found by type: systems are only ever added, after the ones already
        // found, until shutdown takes them all.
        const bool cached = !shuttingDown_ && std::this_thread::get_id() == mainThread_;
        const std::size_t slot = SystemSlot<T>();
        if (cached && slot < systemBySlot_.size() && systemBySlot_[slot]) return static_cast<T*>(systemBySlot_[slot]);
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                if (cached) {
                    if (slot >= systemBySlot_.size()) systemBySlot_.resize(slot + 1, nullptr);
                    systemBySlot_[slot] = t;
                }
                return t;
            }
        return nullptr;
    }
    template <class T, class... A>
    T* GetOrAddSystem(A&&... a) {
        if (T* t = GetSystem<T>()) return t;
        auto s = std::make_unique<T>(std::forward<A>(a)...);
        T* raw = s.get();
        systems_.push_back(std::move(s));
        return raw;
    }

    // State-only facilities (application state, audio state, screen model, per-run values): one
    // value of each type per engine, made on first use, never stepped by the frame loop, torn
    // down after the systems. Constant time per look-up.
    template <class T>
    T& State() {
        const std::size_t slot = StateSlot<T>();
        if (slot >= states_.size()) states_.resize(slot + 1);
        if (!states_[slot]) states_[slot] = std::make_unique<StateHolder<T>>();
        return static_cast<StateHolder<T>*>(states_[slot].get())->value;
    }

    PlayerPrefsStore& prefs();

    // Application notices.
    void SetApplicationPause(bool paused);
    void SetApplicationFocus(bool focused);
    // The application leaves the screen (focus lost, then paused) or comes back (resumed, then
    // focused), in the order a phone reports them. Nothing happens when it is already there.
    void SetApplicationBackground(bool background);
    // True from a pause notice until the next resume: the application is in the background.
    bool applicationPaused() const { return applicationPaused_; }
    // Sends the quit notice, flushes the preferences and marks the run as over.
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    // A request to end the run that arrives from outside the frame loop (a stop signal), polled
    // by work that blocks inside a frame (the outside services' wait for requests in flight on a
    // manual clock), so such a wait never holds up the quit. None by default.
    void SetStopCheck(std::function<bool()> check) { stopCheck_ = std::move(check); }
    bool stopPending() const { return stopCheck_ && stopCheck_(); }
    bool inFrame() const { return inFrame_; }
    bool shuttingDown() const { return shuttingDown_; }

    // Deferred wake: while a construction scope is open, new components wait to wake until it
    // closes, so a builder can set their fields first and every object exists before any wakes.
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();

    // Destruction: at the end of the frame (after delaySeconds of game time if given), or now.
    void Destroy(Object* o, float delaySeconds);
    void DestroyImmediate(Object* o);
    void DontDestroyOnLoad(GameObject* go);

    // Time.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() const { return clock_->Now() - startReal_; }
    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double fixedTime() const { return fixedTime_; }
    float timeScale() const { return IsFrozen() ? 0.0f : timeScale_; }  // effective
    float gameTimeScale() const { return timeScale_; }
    void SetTimeScale(float s);
    void Freeze(const Object* owner);
    void ReleaseFreeze(const Object* owner);
    bool HoldsFreeze(const Object* owner) const;
    bool IsFrozen() const;
    // "Name (Type)" of each live freeze owner, in the order the freezes were taken.
    std::vector<std::string> FreezeHolders() const;
    long frameCount() const { return frameCount_; }
    // Changes of any object's layer so far: what sorts objects by layer keeps its sorting until
    // this moves.
    std::uint64_t layerChanges() const { return layerChanges_; }
    void NoteLayerChange() { ++layerChanges_; }
    float maximumDeltaTime() const { return settings_.maximumDeltaTime; }
    void SetMaximumDeltaTime(float s) { settings_.maximumDeltaTime = s; }

    // Counters for tests and benchmarks.
    std::size_t routineCount() const { return scheduler_.routineCount(); }
    std::size_t behaviourCount() const { return behaviourCount_; }

    // Debug and sanitizer builds: aborts with a message naming `what` when called off the
    // thread that created the engine. Does nothing in release builds.
    void AssertMainThread(const char* what) const {
#ifndef NDEBUG
        if (std::this_thread::get_id() != mainThread_) MainThreadViolation(what);
#else
        (void)what;
#endif
    }

private:
    friend class ObjectModel;
    friend class SceneLoader;
    struct TimedDestroy;
    struct StateBase {
        virtual ~StateBase() = default;
    };
    template <class T>
    struct StateHolder final : StateBase {
        T value{};
    };
    static std::size_t NextStateSlot();
    template <class T>
    static std::size_t StateSlot() {
        static const std::size_t slot = NextStateSlot();
        return slot;
    }
    static std::size_t NextSystemSlot();
    template <class T>
    static std::size_t SystemSlot() {
        static const std::size_t slot = NextSystemSlot();
        return slot;
    }
    // Components stepped by one per-frame hook, in the order they were added (seq); null entries
    // are removed ones, swept before the next pass.
    // Two parallel arrays, so the per-frame pass reads only the dense pointer array: eight
    // bytes a component, eight to a cache line.
    struct HookList {
        std::vector<MonoBehaviour*> mbs;  // nullptr: removed during a pass, erased before the next
        std::vector<std::uint64_t> seqs;  // registration order of mbs[i], ascending
        std::size_t removed = 0;
        bool iterating = false;
        std::size_t cursor = 0;  // the item being called, while iterating
        std::size_t end = 0;     // items of the pass: those added before it began
        std::uint64_t limit = 0;
    };
    [[noreturn]] static void MainThreadViolation(const char* what);

    GameObject* CreateGameObject(std::string name);
    void OnComponentAttached(Component* c);
    void OnActivated(Component* c);
    void OnDeactivated(Component* c);
    void OnBehaviourEnabled(Behaviour* b, bool enabled);
    void NotifySceneLoaded(Scene& scene);

    void ReleaseOrphanedFreezes();
    // A "time" trace record: the game's scale, whether frozen, the effective scale, the holders.
    void TraceTimeChange() const;
    void RunStarts();
    void RunFixedSteps();
    template <class F>
    void RunHook(HookList& list, const char* hook, F&& call);
    void EndOfFrame();
    void ProcessDestroys();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    bool ActivationRunning(const GameObject& go) const;
    bool HandlersRunningBelow(const GameObject& go) const;
    void FlushAwakes();
    void WakeAndEnable(Component* c);
    void NotifyEnable(Component* c);
    void NotifyDisable(Component* c);
    void QueueStart(MonoBehaviour* mb);
    // Puts a behaviour in or out of the hook lists by its state (started, active, enabled).
    void SyncHooks(MonoBehaviour* mb);
    void AddToHook(int hook, MonoBehaviour* mb);
    void RemoveFromHook(int hook, MonoBehaviour* mb);
    void DropHook(MonoBehaviour* mb, int hook);
    void Unregister(MonoBehaviour* mb);
    template <class F>
    void NotifyBehaviours(const char* hook, bool activeOnly, F&& call);
    void Compact();

    std::unique_ptr<Clock> clock_;
    EngineSettings settings_;
    std::thread::id mainThread_;
    std::vector<std::unique_ptr<StateBase>> states_;  // by StateSlot<T>(); outlives the systems
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    mutable std::vector<void*> systemBySlot_;  // by SystemSlot<T>(): GetSystem<T>()'s answer, once found
    std::unique_ptr<PlayerPrefsStore> prefs_;
    SceneLoader loader_{*this};
    Scheduler scheduler_{*this};

    std::vector<MonoBehaviour*> behaviours_;  // registration order; null slots compacted
    std::size_t behaviourCount_ = 0;
    std::uint64_t nextRegistration_ = 1;
    HookList hooks_[3];                                                    // fixed step, step, late step
    std::unordered_map<std::type_index, std::uint8_t> unusedHooksByType_;  // bit per hook
    std::vector<Ref<MonoBehaviour>> startQueue_;
    std::vector<Ref<Component>> pendingAwake_;
    int constructionDepth_ = 0;

    std::vector<Ref<Object>> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;  // heap, the earliest due on top
    std::vector<TimedDestroy> dueDestroys_;    // scratch of EndOfFrame, kept for its capacity
    std::uint64_t nextTimedDestroy_ = 0;
    bool needsCompact_ = false;

    double startReal_ = 0;
    double lastReal_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double fixedTime_ = 0;
    double fixedAccumulator_ = 0;
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    float timeScale_ = 1;  // the game's own scale
    struct FreezeHold {
        Ref<const Object> owner;
        std::string ownerName;
    };
    std::vector<FreezeHold> freezes_;
    long frameCount_ = 0;
    std::uint64_t layerChanges_ = 0;
    bool inFrame_ = false;
    bool applicationPaused_ = false;
    bool quitRequested_ = false;
    std::function<bool()> stopCheck_;
    bool shuttingDown_ = false;
};

// Object-model free functions, on the running engine.
inline void Destroy(Object* o, float delaySeconds = 0) { Engine::Current().Destroy(o, delaySeconds); }
inline void DestroyImmediate(Object* o) { Engine::Current().DestroyImmediate(o); }
inline void DontDestroyOnLoad(GameObject* go) { Engine::Current().DontDestroyOnLoad(go); }

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    Engine::Current().VisitObjects([&](GameObject* go) {
        if (go->destroyPending() || (!includeInactive && !go->activeInHierarchy())) return false;
        for (auto& c : go->components())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return false;
    });
    return out;
}

// First match among the loaded objects, or null (no log: finding nothing is an answer).
// Inactive objects count only when asked for; a disabled component on an active object counts.
// Allocates nothing, so per-frame look-ups stay cheap.
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    Engine::Current().VisitObjects([&](GameObject* go) {
        if (go->destroyPending() || (!includeInactive && !go->activeInHierarchy())) return false;
        for (auto& c : go->components())
            if (auto* t = dynamic_cast<T*>(c.get())) {
                found = t;
                return true;
            }
        return false;
    });
    return found;
}

// A template ("prefab"): a callable that builds an object tree and returns its root.
using Prefab = std::function<GameObject*()>;

// Builds the template with wakes deferred until the whole tree exists, then places it.
GameObject* Instantiate(const Prefab& prefab, const Vector3& position = {}, const Quaternion& rotation = {},
                        Transform* parent = nullptr);

// Opens a construction scope for its lifetime (see Engine::BeginConstruction).
class ConstructionScope {
public:
    ConstructionScope() { Engine::Current().BeginConstruction(); }
    ~ConstructionScope() { Engine::Current().EndConstruction(); }
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;
};

}  // namespace engine
