// The engine: owns the scenes and their objects, runs the frame loop, routines and delayed
// calls, and hosts the subsystems (physics, navigation, ...) that plug into the frame.
//
// Per frame, in order:
//   1. time (real delta from the clock, game delta scaled and clamped)
//   2. async scene loads advance; a load whose activation is allowed activates
//   3. Start of components enabled since the last frame
//   4. physics steps of 0.02 s of game time: FixedUpdate, then each system's FixedStep
//   5. Update; delayed calls that are due; routines that are due; each system's Update
//   6. LateUpdate; each system's LateUpdate
//   7. end of frame: end-of-frame waits, destroys, synchronous scene loads
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"

namespace engine {

class PlayerPrefsStore;

// A facility that joins the frame loop (physics, navigation, animation, tweens, ...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnSceneLoaded(Scene& /*scene*/) {}
    // The engine is going away: called before any object is torn down, so a system that runs
    // threads can stop them while every component they might reach still exists.
    virtual void OnEngineShutdown() {}
};

struct EngineSettings {
    std::filesystem::path dataDir;  // preference store folder; empty keeps preferences in memory
    // Marks the preference store's file as the application's own (required with a dataDir; the
    // application gives it, so the engine carries no product name).
    std::string prefsApplicationId;
    std::filesystem::path configDir;  // build and simulation settings; empty: the default search
    int asyncLoadFrames = 4;        // frames an asynchronous load takes to reach 0.9
    float fixedDeltaTime = 0.02f;   // seconds of game time per physics step
    float maximumDeltaTime = 1.0f / 3.0f;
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

    // Build list.
    void SetBuildList(std::vector<SceneDefinition> scenes);
    const std::vector<SceneDefinition>& buildList() const { return buildList_; }

    // Subsystems.
    template <class T>
    T* GetSystem() const {
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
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

    PlayerPrefsStore& prefs();

    // Application notices.
    void SetApplicationPause(bool paused);
    void SetApplicationFocus(bool focused);
    // Sends the quit notice, flushes the preferences and marks the run as over.
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    bool inFrame() const { return inFrame_; }

    // Deferred wake: while a construction scope is open, new components wait to wake until it
    // closes, so a builder can set their fields first and every object exists before any wakes.
    void BeginConstruction() { ++constructionDepth_; }
    void EndConstruction();

    // Internal entry points for the object model.
    GameObject* CreateGameObject(std::string name);
    void Destroy(Object* o, float delaySeconds);
    void DestroyImmediate(Object* o);
    void DontDestroyOnLoad(GameObject* go);
    Scene* persistentScene() { return persistent_.get(); }
    std::vector<Scene*> loadedScenes() const;  // persistent scene included, last
    // Calls f(GameObject*) for every live object of the loaded scenes (persistent last) without
    // allocating, until f returns true; returns whether it did. f must not create or destroy
    // objects at once.
    template <class F>
    bool VisitObjects(F&& f) const {
        auto visit = [&](const Scene& s) {
            for (const auto& o : s.objects_)
                if (o && f(o.get())) return true;
            return false;
        };
        for (const auto& s : scenes_)
            if (s->loaded_ && visit(*s)) return true;
        return visit(*persistent_);
    }
    void OnComponentAttached(Component* c);
    void OnActivated(Component* c);
    void OnDeactivated(Component* c);
    void OnBehaviourEnabled(Behaviour* b, bool enabled);

    // Routines and delayed calls.
    Coroutine StartRoutine(MonoBehaviour* owner, Routine r);
    void StopRoutine(const Coroutine& c);
    void StopAllRoutines(MonoBehaviour* owner);
    bool IsRoutineRunning(const Coroutine& c) const;
    void AddInvoke(MonoBehaviour* owner, std::string name, double delay, double repeat);
    void CancelInvokes(MonoBehaviour* owner, std::string_view name, bool all);
    bool IsInvoking(const MonoBehaviour* owner, std::string_view name, bool any) const;

    // Scenes.
    bool LoadScene(int index, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* s);
    int FindBuildIndex(const std::string& name) const;
    Scene* activeScene() const { return active_; }
    bool SetActiveScene(Scene* s);
    std::vector<Scene*> scenes() const;  // loaded, non-persistent, in load order
    int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> fn);
    void RemoveSceneLoaded(int id);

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
    long frameCount() const { return frameCount_; }
    float maximumDeltaTime() const { return settings_.maximumDeltaTime; }
    void SetMaximumDeltaTime(float s) { settings_.maximumDeltaTime = s; }

    // Counters for tests and benchmarks.
    std::size_t routineCount() const;
    std::size_t behaviourCount() const;

private:
    struct RoutineEntry;
    struct InvokeEntry;
    struct PendingLoad;
    struct TimedDestroy;

    void ReleaseOrphanedFreezes();
    void RunStarts();
    void RunFixedSteps();
    void RunUpdates();
    void RunInvokes();
    void RunRoutines(bool endOfFrame);
    void RunLateUpdates();
    void EndOfFrame();
    void AdvanceAsyncLoads();
    void Resume(std::size_t index);
    void Settle(std::size_t index);
    bool RoutineReady(const WaitState& w, bool endOfFrame) const;
    void KillRoutine(std::size_t index);
    void ProcessDestroys();
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);
    bool ActivationRunning(const GameObject& go) const;
    bool HandlersRunningBelow(const GameObject& go) const;
    void ActivateScene(int index, LoadSceneMode mode);
    void RunQueuedLoads();
    void UnloadNow(Scene* s);
    void FlushAwakes();
    void WakeAndEnable(Component* c);
    void NotifyEnable(Component* c);
    void NotifyDisable(Component* c);
    void Compact();
    template <class F>
    void Guard(MonoBehaviour* mb, F&& f);

    std::unique_ptr<Clock> clock_;
    EngineSettings settings_;
    std::vector<SceneDefinition> buildList_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unique_ptr<PlayerPrefsStore> prefs_;

    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    int nextSceneHandle_ = 1;
    int activating_ = 0;  // depth of scene activations under way (a load asked for inside one waits)

    std::vector<MonoBehaviour*> behaviours_;  // registration order; null slots compacted
    std::vector<Ref<MonoBehaviour>> startQueue_;
    std::vector<Ref<Component>> pendingAwake_;
    int constructionDepth_ = 0;

    std::vector<RoutineEntry> routines_;
    std::uint64_t nextRoutineId_ = 1;
    std::vector<InvokeEntry> invokes_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::pair<int, std::function<void(Scene&, LoadSceneMode)>>> sceneLoaded_;
    int nextListenerId_ = 1;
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
    bool inFrame_ = false;
    bool quitRequested_ = false;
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
