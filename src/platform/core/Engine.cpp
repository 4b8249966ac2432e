#include "platform/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>
#include <typeinfo>

#include "platform/core/Debug.h"
#include "platform/core/Trace.h"
#include "platform/core/internal/ObjectModel.h"
#include "platform/prefs/PlayerPrefsStore.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

enum Hook { kFixedUpdate = 0, kUpdate = 1, kLateUpdate = 2 };
constexpr const char* kHookNames[3] = {"FixedUpdate", "Update", "LateUpdate"};
constexpr std::size_t kPrefetchAhead = 32;  // hook list items

}  // namespace

struct Engine::TimedDestroy {
    Ref<Object> target;
    double at = 0;            // game time
    std::uint64_t order = 0;  // order of asking, among those due together
    // Heap order: the earliest due on top.
    static bool DueLater(const TimedDestroy& a, const TimedDestroy& b) {
        return a.at != b.at ? a.at > b.at : a.order > b.order;
    }
};

std::size_t Engine::NextStateSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

std::size_t Engine::NextSystemSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

void Engine::MainThreadViolation(const char* what) {
    // Programmer error: the object model is not thread-safe, and a race here corrupts it quietly.
    std::fprintf(stderr, "[exception] %s was called off the main thread; hand the work to the main thread instead\n",
                 what);
    std::abort();
}

void LogHookException(const Component* c, std::string_view hook, std::exception_ptr e) {
    std::string what;
    try {
        if (e) std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
        what = "unknown exception";
    }
    if (c) what += " (in " + std::string(hook) + " of " + c->GetTypeName() + " on '" + c->gameObject().name() + "')";
    GetLogger().Write(LogType::Exception, what);
}

Engine::Engine(std::unique_ptr<Clock> clock, EngineSettings settings)
    : clock_(std::move(clock)), settings_(std::move(settings)), mainThread_(std::this_thread::get_id()) {
    if (g_current) Debug::LogError("Engine: a second engine was created while one is running; the newest takes over");
    g_current = this;
    GetLogger().SetMainThread(mainThread_);
    startReal_ = lastReal_ = clock_->Now();
    prefs_ = std::make_unique<PlayerPrefsStore>(settings_.dataDir, settings_.prefsApplicationId);
}

Engine::~Engine() {
    shuttingDown_ = true;
    for (auto& sys : systems_) sys->OnEngineShutdown();
    // Service threads have stopped: what they logged is delivered while its readers still exist.
    GetLogger().DeliverQueued();
    loader_.UnloadAll();
    ProcessDestroys();
    scheduler_.DestroyAll();
    systemBySlot_.clear();
    systems_.clear();
    states_.clear();
    GetLogger().DeliverQueued();
    if (g_current == this) {
        g_current = nullptr;
        GetLogger().SetMainThread({});
    }
}

Engine& Engine::Current() {
    if (!g_current) {
        // Programmer error: every game component runs inside an engine.
        std::fprintf(stderr, "[exception] no engine is running\n");
        std::abort();
    }
    return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

PlayerPrefsStore& Engine::prefs() {
    AssertMainThread("PlayerPrefs");
    return *prefs_;
}

void Engine::NotifySceneLoaded(Scene& scene) {
    for (auto& s : systems_) s->OnSceneLoaded(scene);
}

// ---------------------------------------------------------------- frame loop

void Engine::Frame() {
    AssertMainThread("Engine::Frame");
    GetLogger().DeliverQueued();
    double now = clock_->Now();
    double realDelta = std::max(0.0, now - lastReal_);
    lastReal_ = now;
    unscaledDeltaTime_ = static_cast<float>(realDelta);
    unscaledTime_ = now - startReal_;
    ReleaseOrphanedFreezes();
    double scaled = realDelta * timeScale();
    const double gameDelta = std::min<double>(scaled, settings_.maximumDeltaTime);
    deltaTime_ = static_cast<float>(gameDelta);
    // Summed in double: float steps of 0.02 fall short of 1.0 after 50 frames.
    time_ += gameDelta;
    ++frameCount_;
    inFrame_ = true;
    // What the frame's handlers change of the player's possessions is saved in one transaction
    // when the frame ends, before it is drawn.
    PlayerPrefsStore::Group prefsGroup(*prefs_);

    loader_.AdvanceAsyncLoads();
    RunStarts();
    RunFixedSteps();
    RunHook(hooks_[kUpdate], kHookNames[kUpdate], [](MonoBehaviour* mb) { mb->Update(); });
    scheduler_.RunInvokes();
    scheduler_.RunRoutines();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Update();
    RunHook(hooks_[kLateUpdate], kHookNames[kLateUpdate], [](MonoBehaviour* mb) { mb->LateUpdate(); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateUpdate();
    EndOfFrame();
    inFrame_ = false;
}

void Engine::Step(double dt) {
    if (auto* m = manualClock()) m->Advance(dt);
    Frame();
}

void Engine::Advance(double seconds, double dt) {
    if (!(dt > 0) || !std::isfinite(dt)) dt = 1.0 / 60.0;
    const double wanted = std::ceil(seconds / dt - 1e-9);
    // More frames than an int holds would be a cast out of range and a run that never ends.
    constexpr double kMaxFrames = 100'000'000;
    if (std::isnan(wanted) || wanted > kMaxFrames) {
        Debug::LogError("Engine.Advance: refused " + std::to_string(seconds) + " s in steps of " + std::to_string(dt) +
                        " s (more than 100,000,000 frames)");
        return;
    }
    const long frames = static_cast<long>(wanted);
    for (long i = 0; i < frames; ++i) Step(dt);
}

void Engine::RunStarts() {
    // Starts may enable further components; those start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        MonoBehaviour* mb = startQueue_[i].get();
        if (!mb) continue;
        mb->startQueued_ = false;
        if (mb->started_ || !mb->isActiveAndEnabled()) continue;
        mb->started_ = true;
        // What earlier instances of its type told: hooks the type does not override.
        if (auto it = unusedHooksByType_.find(std::type_index(typeid(*mb))); it != unusedHooksByType_.end())
            mb->hooksUnused_ |= it->second;
        SyncHooks(mb);
        Ref<MonoBehaviour> alive(mb);
        try {
            mb->Start();
        } catch (...) {
            LogHookException(alive.get(), "Start", std::current_exception());
        }
    }
    startQueue_.clear();
}

void Engine::RunFixedSteps() {
    const double step = settings_.fixedDeltaTime;
    fixedAccumulator_ += deltaTime_;
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        fixedTime_ += step;
        RunHook(hooks_[kFixedUpdate], kHookNames[kFixedUpdate], [](MonoBehaviour* mb) { mb->FixedUpdate(); });
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(static_cast<float>(step));
    }
}

// One pass of a per-frame hook. Components that join the list during the pass are called in it
// when they were added to the engine before it began and sit after the one being called, as a
// walk over every component in order would; removed ones are skipped at once.
template <class F>
void Engine::RunHook(HookList& list, const char* hook, F&& call) {
    if (list.removed) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < list.mbs.size(); ++i) {
            if (!list.mbs[i]) continue;
            list.mbs[kept] = list.mbs[i];
            list.seqs[kept] = list.seqs[i];
            ++kept;
        }
        list.mbs.resize(kept);
        list.seqs.resize(kept);
        list.removed = 0;
    }
    list.iterating = true;
    list.end = list.mbs.size();
    list.limit = nextRegistration_;
    for (list.cursor = 0; list.cursor < list.end; ++list.cursor) {
        // Components sit wherever they were allocated: fetch a few ahead so the call does not
        // wait on memory, both the object's start (its virtual table pointer) and where a derived
        // type's own fields begin. A prefetch never faults, whatever the address.
        if (list.cursor + kPrefetchAhead < list.end) {
            const char* ahead = reinterpret_cast<const char*>(list.mbs[list.cursor + kPrefetchAhead]);
            __builtin_prefetch(ahead);
            __builtin_prefetch(ahead + sizeof(MonoBehaviour));
        }
        MonoBehaviour* mb = list.mbs[list.cursor];
        if (!mb) continue;
        try {
            call(mb);
        } catch (...) {
            // Destroyed by its own hook before it threw: the list no longer holds it.
            const bool alive = list.cursor < list.mbs.size() && list.mbs[list.cursor] == mb;
            LogHookException(alive ? mb : nullptr, hook, std::current_exception());
        }
    }
    list.iterating = false;
}

void Engine::SyncHooks(MonoBehaviour* mb) {
    const bool stepped = mb->started_ && mb->isActiveAndEnabled();
    for (int h = 0; h < 3; ++h) {
        if (stepped && !(mb->hooksUnused_ & (1u << h)))
            AddToHook(h, mb);
        else
            RemoveFromHook(h, mb);
    }
}

void Engine::AddToHook(int hook, MonoBehaviour* mb) {
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << hook);
    if (mb->hooksListed_ & bit) return;
    mb->hooksListed_ |= bit;
    HookList& list = hooks_[hook];
    auto& seqs = list.seqs;
    const std::uint64_t seq = mb->registration_;
    if (seqs.empty() || seqs.back() < seq) {
        seqs.push_back(seq);
        list.mbs.push_back(mb);
        if (list.iterating && seq < list.limit) ++list.end;
        return;
    }
    auto it = std::lower_bound(seqs.begin(), seqs.end(), seq);
    const std::size_t pos = static_cast<std::size_t>(it - seqs.begin());
    if (it != seqs.end() && *it == seq) {  // its own removed entry, still in place
        list.mbs[pos] = mb;
        --list.removed;
        return;
    }
    seqs.insert(it, seq);
    list.mbs.insert(list.mbs.begin() + static_cast<std::ptrdiff_t>(pos), mb);
    if (!list.iterating) return;
    if (pos <= list.cursor) {
        ++list.cursor;
        ++list.end;
    } else if (seq < list.limit) {
        ++list.end;
    }
}

void Engine::RemoveFromHook(int hook, MonoBehaviour* mb) {
    const std::uint8_t bit = static_cast<std::uint8_t>(1u << hook);
    if (!(mb->hooksListed_ & bit)) return;
    mb->hooksListed_ &= static_cast<std::uint8_t>(~bit);
    HookList& list = hooks_[hook];
    auto it = std::lower_bound(list.seqs.begin(), list.seqs.end(), mb->registration_);
    const std::size_t pos = static_cast<std::size_t>(it - list.seqs.begin());
    if (it != list.seqs.end() && list.mbs[pos] == mb) {
        list.mbs[pos] = nullptr;
        ++list.removed;
    }
}

void Engine::DropHook(MonoBehaviour* mb, int hook) {
    mb->hooksUnused_ |= static_cast<std::uint8_t>(1u << hook);
    unusedHooksByType_[std::type_index(typeid(*mb))] |= static_cast<std::uint8_t>(1u << hook);
    RemoveFromHook(hook, mb);
}

void Engine::EndOfFrame() {
    scheduler_.RunEndOfFrame();
    // A time-ordered heap: a frame looks only at the ones that came due, however many wait.
    // Those due together go in the order they were asked for.
    if (!timedDestroys_.empty() && timedDestroys_.front().at <= time_) {
        while (!timedDestroys_.empty() && timedDestroys_.front().at <= time_) {
            std::pop_heap(timedDestroys_.begin(), timedDestroys_.end(), TimedDestroy::DueLater);
            dueDestroys_.push_back(std::move(timedDestroys_.back()));
            timedDestroys_.pop_back();
        }
        std::sort(dueDestroys_.begin(), dueDestroys_.end(),
                  [](const TimedDestroy& a, const TimedDestroy& b) { return a.order < b.order; });
        for (TimedDestroy& t : dueDestroys_)
            if (Object* o = t.target.get()) Destroy(o, 0);
        dueDestroys_.clear();
    }
    ProcessDestroys();
    // Synchronous loads asked for during the frame.
    loader_.RunQueuedLoads();
    Compact();
}

void Engine::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase(behaviours_, nullptr);
    for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->registryIndex_ = static_cast<std::uint32_t>(i);
    loader_.Compact();
}

// ---------------------------------------------------------------- time

void Engine::SetTimeScale(float s) {
    // Infinity too: a frame with no real time passing would make game time NaN for good.
    if (!std::isfinite(s) || s < 0) {
        Debug::LogError("Time.timeScale: refused invalid scale " + std::to_string(s) + "; it stays " +
                        std::to_string(timeScale_));
        return;
    }
    if (s == timeScale_) return;
    timeScale_ = s;
    TraceTimeChange();
}

std::vector<std::string> Engine::FreezeHolders() const {
    std::vector<std::string> names;
    for (const FreezeHold& h : freezes_)
        if (h.owner) names.push_back(h.ownerName);
    return names;
}

// A freeze that comes and goes between two looks at the game is still in the trace: every change
// of the scale or of the holders is a record of what holds after it.
void Engine::TraceTimeChange() const {
    if (!Trace::Enabled()) return;
    std::string holders;
    for (const std::string& name : FreezeHolders()) holders += (holders.empty() ? "" : ", ") + name;
    Trace::Write("time", {{"scale", static_cast<double>(timeScale_)},
                          {"frozen", IsFrozen()},
                          {"effective", static_cast<double>(timeScale())},
                          {"holders", holders}});
}

void Engine::Freeze(const Object* owner) {
    if (!owner) {
        Debug::LogError("Time.Freeze: refused a freeze without an owner");
        return;
    }
    if (HoldsFreeze(owner)) return;
    // A component has no name of its own: its object's names it, as the log and the trace show it.
    const auto* component = dynamic_cast<const Component*>(owner);
    const std::string& name = component ? component->gameObject().name() : owner->name();
    freezes_.push_back({Ref<const Object>(owner), name + " (" + owner->GetTypeName() + ")"});
    TraceTimeChange();
}

void Engine::ReleaseFreeze(const Object* owner) {
    if (std::erase_if(freezes_, [&](const FreezeHold& h) { return h.owner.get() == owner; }) > 0) TraceTimeChange();
}

bool Engine::HoldsFreeze(const Object* owner) const {
    if (!owner) return false;
    return std::any_of(freezes_.begin(), freezes_.end(), [&](const FreezeHold& h) { return h.owner.get() == owner; });
}

bool Engine::IsFrozen() const {
    return std::any_of(freezes_.begin(), freezes_.end(),
                       [](const FreezeHold& h) { return static_cast<bool>(h.owner); });
}

void Engine::ReleaseOrphanedFreezes() {
    const auto released = std::erase_if(freezes_, [](const FreezeHold& h) {
        if (h.owner) return false;
        Debug::LogWarning("Time: the freeze held by " + h.ownerName + " was released: its owner was destroyed");
        return true;
    });
    if (released > 0) TraceTimeChange();
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateGameObject(std::string name) {
    // Between scenes (a replacing load has unloaded the old ones) and at shutdown no scene is
    // active; objects made then (by a destroy handler, say) go to the persistent scene, which is
    // torn down last.
    AssertMainThread("GameObject::Create");
    Scene* target = loader_.targetScene();
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    go->scene_ = target;
    go->sceneSlot_ = target->objects_.size();
    GameObject* raw = go.get();
    target->objects_.push_back(std::move(go));
    return raw;
}

void Engine::OnComponentAttached(Component* c) {
    AssertMainThread("AddComponent");
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) {
        mb->registration_ = nextRegistration_++;
        mb->registryIndex_ = static_cast<std::uint32_t>(behaviours_.size());
        behaviours_.push_back(mb);
        ++behaviourCount_;
    }
    if (constructionDepth_ > 0) {
        pendingAwake_.emplace_back(c);
        return;
    }
    if (c->gameObject().activeInHierarchy()) WakeAndEnable(c);
}

void Engine::WakeAndEnable(Component* c) {
    Ref<Component> alive(c);  // Awake or OnEnable may destroy it at once
    if (!c->awoken_) {
        c->awoken_ = true;
        try {
            c->Awake();
        } catch (...) {
            LogHookException(alive.get(), "Awake", std::current_exception());
        }
    }
    if (!alive || c->destroying_ || !c->enabled() || !c->gameObject().activeInHierarchy()) return;
    NotifyEnable(c);
    if (!alive || c->destroying_) return;
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) QueueStart(mb);
}

void Engine::QueueStart(MonoBehaviour* mb) {
    if (mb->started_ || mb->startQueued_) return;
    mb->startQueued_ = true;
    startQueue_.emplace_back(mb);
}

// Enable and disable notices alternate per component, whatever a handler toggles in between
// (its own object's active flag, its enabled flag in Awake): the flag is set before the call so
// a nested toggle sees it.
void Engine::NotifyEnable(Component* c) {
    if (c->enableNotified_) return;
    c->enableNotified_ = true;
    Ref<Component> alive(c);
    try {
        c->OnEnable();
    } catch (...) {
        LogHookException(alive.get(), "OnEnable", std::current_exception());
    }
}

void Engine::NotifyDisable(Component* c) {
    if (!c->enableNotified_) return;
    c->enableNotified_ = false;
    Ref<Component> alive(c);
    try {
        c->OnDisable();
    } catch (...) {
        LogHookException(alive.get(), "OnDisable", std::current_exception());
    }
}

void Engine::EndConstruction() {
    if (constructionDepth_ > 0 && --constructionDepth_ == 0) FlushAwakes();
}

void Engine::FlushAwakes() {
    // This scope's components only: a wake that instantiates a template opens and closes a
    // scope of its own, whose components wake inside that call, while the rest of this batch
    // waits until the wake has returned.
    std::vector<Ref<Component>> batch;
    batch.swap(pendingAwake_);
    for (auto& ref : batch) {
        Component* c = ref.get();
        if (!c || c->destroying_ || c->awoken_ || !c->gameObject().activeInHierarchy()) continue;
        WakeAndEnable(c);
    }
}

void Engine::OnActivated(Component* c) {
    if (constructionDepth_ > 0 && !c->awoken_) {
        // Wakes when the scope closes, like the components made inside it.
        pendingAwake_.emplace_back(c);
        return;
    }
    Ref<Component> alive(c);
    WakeAndEnable(c);
    if (auto* mb = dynamic_cast<MonoBehaviour*>(alive.get())) SyncHooks(mb);
}

void Engine::OnDeactivated(Component* c) {
    if (!c->awoken_) return;
    auto* mb = dynamic_cast<MonoBehaviour*>(c);
    if (mb) SyncHooks(mb);
    Ref<Component> alive(c);  // OnDisable may destroy it at once
    NotifyDisable(c);
    if (!alive) return;  // its destroy stopped its routines
    if (mb) {
        scheduler_.StopAllRoutines(mb);
        SyncHooks(mb);  // OnDisable may have turned it back on
    }
}

void Engine::OnBehaviourEnabled(Behaviour* b, bool enabled) {
    auto* mb = dynamic_cast<MonoBehaviour*>(b);
    if (mb) SyncHooks(mb);
    // Components that have not woken yet get their enable notice when they wake.
    if (!b->awoken_ || b->destroying_ || !b->gameObject().activeInHierarchy()) return;
    Ref<Behaviour> alive(b);  // OnEnable and OnDisable may destroy it at once
    if (enabled) {
        NotifyEnable(b);
        if (!alive || b->destroying_) return;
        if (mb) QueueStart(mb);
    } else {
        NotifyDisable(b);
    }
    if (mb && alive) SyncHooks(mb);
}

void Engine::Destroy(Object* o, float delaySeconds) {
    AssertMainThread("Destroy");
    if (!o) return;
    if (std::isnan(delaySeconds) || delaySeconds < 0) {
        Debug::LogError("Destroy: invalid delay for '" + o->name() + "', destroying at the end of the frame");
        delaySeconds = 0;
    }
    if (delaySeconds > 0) {
        timedDestroys_.push_back({Ref<Object>(o), time_ + delaySeconds, nextTimedDestroy_++});
        std::push_heap(timedDestroys_.begin(), timedDestroys_.end(), TimedDestroy::DueLater);
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->destroyPending_) return;
        go->destroyPending_ = true;
    }
    // Outside a frame too, the next frame's end takes it: destruction has one defined point.
    destroyQueue_.emplace_back(o);
}

// Handlers running further up the stack must not have their component freed under them: those
// of an activation change of this object or an ancestor, and those of any destroy in its tree.
bool Engine::ActivationRunning(const GameObject& go) const {
    for (const Transform* t = &go.transform_; t; t = t->parent())
        if (t->gameObject().notifying_) return true;
    return false;
}

bool Engine::HandlersRunningBelow(const GameObject& go) const {
    if (go.dying_ || go.notifying_) return true;
    for (auto& c : go.components_)
        if (c->destroying_) return true;
    for (Transform* t : go.transform_.children())
        if (HandlersRunningBelow(t->gameObject())) return true;
    return false;
}

void Engine::DestroyImmediate(Object* o) {
    AssertMainThread("DestroyImmediate");
    if (!o) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->dying_) {
            Debug::LogError(
                "Destroying object '" + go->name() +
                "' multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.");
            return;
        }
        if (ActivationRunning(*go) || HandlersRunningBelow(*go)) {
            Debug::LogWarning("DestroyImmediate: '" + go->name() +
                              "' is in the middle of a destroy or an activation change; it is destroyed at the end of "
                              "the frame instead");
            Destroy(go, 0);
            return;
        }
        DestroyNow(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (!c->destroying_ && ActivationRunning(c->gameObject())) {
            Debug::LogWarning(
                "DestroyImmediate: a " + c->GetTypeName() + " of '" + c->gameObject().name() +
                "' is in the middle of an activation change; it is destroyed at the end of the frame instead");
            Destroy(c, 0);
            return;
        }
        DestroyComponentNow(c);
    }
}

void Engine::ProcessDestroys() {
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        Object* o = destroyQueue_[i].get();
        if (!o) continue;
        DestroyImmediate(o);
    }
    destroyQueue_.clear();
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->destroying_) return;
    c->destroying_ = true;
    GameObject& go = c->gameObject();
    go.ForgetLookups();
    auto* mb = dynamic_cast<MonoBehaviour*>(c);
    if (mb) SyncHooks(mb);  // destroying: out of every hook list
    if (c->awoken_) {
        NotifyDisable(c);
        Ref<Component> alive(c);
        try {
            c->OnDestroy();
        } catch (...) {
            LogHookException(alive.get(), "OnDestroy", std::current_exception());
        }
    }
    if (mb) {
        SyncHooks(mb);
        scheduler_.StopAllRoutines(mb);
        scheduler_.CancelInvokes(mb, {}, true);
        Unregister(mb);
    }
    auto& list = go.components_;
    auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
        owned.reset();
    }
}

void Engine::DestroyNow(GameObject* go) {
    if (!go || !go->IsAlive()) return;
    if (go->dying_) return;  // the outer call is still running its handlers and finishes the job
    go->dying_ = true;
    go->destroyPending_ = true;
    // Children first, so a parent's destroy handler still sees a consistent parent. A child that
    // is itself being destroyed further up the stack is let go instead.
    auto& kids = go->transform_.children_;
    for (;;) {
        auto next = std::find_if(kids.rbegin(), kids.rend(), [](Transform* t) { return !t->gameObject().dying_; });
        if (next == kids.rend()) break;
        DestroyNow(&(*next)->gameObject());
    }
    for (Transform* t : kids) t->parent_ = nullptr, ++t->version_;
    kids.clear();
    // Handlers may add or destroy components of this object; take the first live one each time.
    for (;;) {
        auto& list = go->components_;
        auto next = std::find_if(list.begin(), list.end(), [](auto& c) { return !c->destroying_; });
        if (next == list.end()) break;
        DestroyComponentNow(next->get());
    }
    go->components_.clear();
    if (Transform* p = go->transform_.parent_) {
        // From the back: a parent tearing its children down takes the last one each time.
        auto& siblings = p->children_;
        auto me = std::find(siblings.rbegin(), siblings.rend(), &go->transform_);
        if (me != siblings.rend()) siblings.erase(std::next(me).base());
    }
    go->transform_.parent_ = nullptr;
    Scene* s = go->scene_;
    if (go->sceneSlot_ < s->objects_.size() && s->objects_[go->sceneSlot_].get() == go) {
        std::unique_ptr<GameObject> owned = std::move(s->objects_[go->sceneSlot_]);
        needsCompact_ = true;
        owned.reset();
    }
}

void Engine::Unregister(MonoBehaviour* mb) {
    if (mb->registryIndex_ < behaviours_.size() && behaviours_[mb->registryIndex_] == mb) {
        behaviours_[mb->registryIndex_] = nullptr;
        --behaviourCount_;
        needsCompact_ = true;
    }
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = &go->transform().root().gameObject();
    if (root != go)
        Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects; its root '" + root->name() + "' is kept");
    root->MoveToScene(loader_.persistentScene());
    needsCompact_ = true;
}

// ---------------------------------------------------------------- application

template <class F>
void Engine::NotifyBehaviours(const char* hook, bool activeOnly, F&& call) {
    // Registration order; ones registered by a handler are told too.
    for (std::size_t i = 0; i < behaviours_.size(); ++i) {
        MonoBehaviour* mb = behaviours_[i];
        if (!mb || !mb->awoken_ || (activeOnly && !mb->isActiveAndEnabled())) continue;
        Ref<MonoBehaviour> alive(mb);
        try {
            call(mb);
        } catch (...) {
            LogHookException(alive.get(), hook, std::current_exception());
        }
    }
}

void Engine::SetApplicationPause(bool paused) {
    applicationPaused_ = paused;
    NotifyBehaviours("OnApplicationPause", true, [paused](MonoBehaviour* mb) { mb->OnApplicationPause(paused); });
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->OnApplicationPause(paused);
    if (paused) prefs_->Save();
}

void Engine::SetApplicationFocus(bool focused) {
    NotifyBehaviours("OnApplicationFocus", true, [focused](MonoBehaviour* mb) { mb->OnApplicationFocus(focused); });
}

void Engine::SetApplicationBackground(bool background) {
    if (background == applicationPaused_) return;
    if (background) {
        SetApplicationFocus(false);
        SetApplicationPause(true);
    } else {
        SetApplicationPause(false);
        SetApplicationFocus(true);
    }
}

void Engine::Quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    NotifyBehaviours("OnApplicationQuit", false, [](MonoBehaviour* mb) { mb->OnApplicationQuit(); });
    prefs_->Save();
}

// ---------------------------------------------------------------- free functions

GameObject* Instantiate(const Prefab& prefab, const Vector3& position, const Quaternion& rotation, Transform* parent) {
    if (!prefab) {
        Debug::LogError("Instantiate: the template is empty");
        return nullptr;
    }
    Engine& e = Engine::Current();
    e.BeginConstruction();
    GameObject* go = nullptr;
    try {
        go = prefab();
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
    if (go) {
        if (parent) go->transform().SetParent(parent, false);
        go->transform().SetPosition(position);
        go->transform().SetRotation(rotation);
    }
    e.EndConstruction();
    return go;
}

}  // namespace engine
