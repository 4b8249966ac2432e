#include "platform/core/Engine.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Trace.h"
#include "platform/prefs/PlayerPrefsStore.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
// Seconds within which a wait counts as due, so sums of frame times that land a rounding error
// short of the mark do not cost a whole extra frame.
constexpr double kTimeSlack = 1e-6;
}

struct Engine::RoutineEntry {
    std::uint64_t id = 0;
    MonoBehaviour* owner = nullptr;
    Routine::Handle top;
    bool running = false;
    bool dead = false;
};

struct Engine::InvokeEntry {
    MonoBehaviour* owner = nullptr;
    std::string name;
    double fireAt = 0;   // game time
    double repeat = -1;  // game seconds between repeats; negative: once
    bool dead = false;
};

struct Engine::PendingLoad {
    int index = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    std::shared_ptr<AsyncOperation> op;  // null for a synchronous load
    int unload = 0;                      // handle of the scene to unload; 0 for a load
    int framesLoaded = 0;
};

struct Engine::TimedDestroy {
    Ref<Object> target;
    double at = 0;  // game time
};

Engine::Engine(std::unique_ptr<Clock> clock, EngineSettings settings)
    : clock_(std::move(clock)), settings_(std::move(settings)) {
    if (g_current) Debug::LogError("Engine: a second engine was created while one is running; the newest takes over");
    g_current = this;
    startReal_ = lastReal_ = clock_->Now();
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, 0);
    persistent_->loaded_ = true;
    // An empty scene to create objects in until the first load.
    scenes_.push_back(std::make_unique<Scene>("Untitled", -1, nextSceneHandle_++));
    scenes_.back()->loaded_ = true;
    active_ = scenes_.back().get();
    prefs_ = std::make_unique<PlayerPrefsStore>(settings_.dataDir, settings_.prefsApplicationId);
}

Engine::~Engine() {
    shuttingDown_ = true;
    for (auto& sys : systems_) sys->OnEngineShutdown();
    for (auto& s : scenes_) UnloadNow(s.get());
    UnloadNow(persistent_.get());
    ProcessDestroys();
    for (auto& e : routines_)
        if (e.top) e.top.destroy();
    routines_.clear();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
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

PlayerPrefsStore& Engine::prefs() { return *prefs_; }

// ---------------------------------------------------------------- frame loop

template <class F>
void Engine::Guard(MonoBehaviour* mb, F&& f) {
    (void)mb;
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e);
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}

void Engine::Frame() {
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

    AdvanceAsyncLoads();
    RunStarts();
    RunFixedSteps();
    RunUpdates();
    RunInvokes();
    RunRoutines(false);
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->Update();
    RunLateUpdates();
    for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateUpdate();
    EndOfFrame();
    inFrame_ = false;
}

void Engine::Step(double dt) {
    if (auto* m = manualClock()) m->Advance(dt);
    Frame();
}

void Engine::Advance(double seconds, double dt) {
    if (!(dt > 0)) dt = 1.0 / 60.0;
    int frames = static_cast<int>(std::ceil(seconds / dt - 1e-9));
    for (int i = 0; i < frames; ++i) Step(dt);
}

void Engine::RunStarts() {
    // Starts may enable further components; those start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        MonoBehaviour* mb = startQueue_[i].get();
        if (!mb) continue;
        mb->startQueued_ = false;
        if (mb->started_ || !mb->isActiveAndEnabled()) continue;
        mb->started_ = true;
        Guard(mb, [mb] { mb->Start(); });
    }
    startQueue_.clear();
}

void Engine::RunFixedSteps() {
    const double step = settings_.fixedDeltaTime;
    fixedAccumulator_ += deltaTime_;
    while (fixedAccumulator_ + 1e-9 >= step) {
        fixedAccumulator_ -= step;
        fixedTime_ += step;
        const std::size_t n = behaviours_.size();
        for (std::size_t i = 0; i < n; ++i) {
            MonoBehaviour* mb = behaviours_[i];
            if (mb && mb->started_ && mb->isActiveAndEnabled()) Guard(mb, [mb] { mb->FixedUpdate(); });
        }
        for (std::size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep(static_cast<float>(step));
    }
}

void Engine::RunUpdates() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        MonoBehaviour* mb = behaviours_[i];
        if (mb && mb->started_ && mb->isActiveAndEnabled()) Guard(mb, [mb] { mb->Update(); });
    }
}

void Engine::RunLateUpdates() {
    const std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        MonoBehaviour* mb = behaviours_[i];
        if (mb && mb->started_ && mb->isActiveAndEnabled()) Guard(mb, [mb] { mb->LateUpdate(); });
    }
}

void Engine::RunInvokes() {
    const std::size_t n = invokes_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (invokes_[i].dead || invokes_[i].fireAt > time_ + kTimeSlack) continue;
        MonoBehaviour* owner = invokes_[i].owner;
        const std::function<void()>* fn = owner->FindMethod(invokes_[i].name);
        if (invokes_[i].repeat >= 0) {
            invokes_[i].fireAt += std::max(invokes_[i].repeat, 1e-3);
        } else {
            invokes_[i].dead = true;
            needsCompact_ = true;
        }
        if (fn) Guard(owner, [fn] { (*fn)(); });
    }
}

void Engine::EndOfFrame() {
    RunRoutines(true);
    for (std::size_t i = 0; i < timedDestroys_.size(); ++i)
        if (timedDestroys_[i].at <= time_) {
            if (Object* o = timedDestroys_[i].target.get()) Destroy(o, 0);
            timedDestroys_[i].target.reset();
        }
    std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return !t.target; });
    ProcessDestroys();
    // Synchronous loads asked for during the frame.
    RunQueuedLoads();
    Compact();
}

void Engine::Compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase(behaviours_, nullptr);
    std::erase_if(invokes_, [](const InvokeEntry& e) { return e.dead; });
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.dead && !e.running; });
    for (auto* list : {&scenes_}) {
        for (auto& s : *list) std::erase(s->objects_, nullptr);
    }
    std::erase(persistent_->objects_, nullptr);
}

// ---------------------------------------------------------------- time

void Engine::SetTimeScale(float s) {
    // Infinity too: a frame with no real time passing would make game time NaN for good.
    if (!std::isfinite(s) || s < 0) {
        Debug::LogError("Time.timeScale: refused invalid scale " + std::to_string(s) + "; it stays " +
                        std::to_string(timeScale_));
        return;
    }
    timeScale_ = s;
}

void Engine::Freeze(const Object* owner) {
    if (!owner) {
        Debug::LogError("Time.Freeze: refused a freeze without an owner");
        return;
    }
    if (HoldsFreeze(owner)) return;
    freezes_.push_back({Ref<const Object>(owner), owner->name() + " (" + owner->GetTypeName() + ")"});
}

void Engine::ReleaseFreeze(const Object* owner) {
    std::erase_if(freezes_, [&](const FreezeHold& h) { return h.owner.get() == owner; });
}

bool Engine::HoldsFreeze(const Object* owner) const {
    if (!owner) return false;
    return std::any_of(freezes_.begin(), freezes_.end(), [&](const FreezeHold& h) { return h.owner.get() == owner; });
}

bool Engine::IsFrozen() const {
    return std::any_of(freezes_.begin(), freezes_.end(), [](const FreezeHold& h) { return static_cast<bool>(h.owner); });
}

void Engine::ReleaseOrphanedFreezes() {
    std::erase_if(freezes_, [](const FreezeHold& h) {
        if (h.owner) return false;
        Debug::LogWarning("Time: the freeze held by " + h.ownerName + " was released: its owner was destroyed");
        return true;
    });
}

// ---------------------------------------------------------------- objects

GameObject* Engine::CreateGameObject(std::string name) {
    // Between scenes (a replacing load has unloaded the old ones) and at shutdown no scene is
    // active; objects made then (by a destroy handler, say) go to the persistent scene, which is
    // torn down last.
    Scene* target = building_ ? building_ : active_ ? active_ : persistent_.get();
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    go->scene_ = target;
    GameObject* raw = go.get();
    target->objects_.push_back(std::move(go));
    return raw;
}

void Engine::OnComponentAttached(Component* c) {
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) behaviours_.push_back(mb);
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
        Guard(nullptr, [c] { c->Awake(); });
    }
    if (!alive || c->destroying_ || !c->enabled() || !c->gameObject().activeInHierarchy()) return;
    NotifyEnable(c);
    if (!alive || c->destroying_) return;
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c); mb && !mb->started_ && !mb->startQueued_) {
        mb->startQueued_ = true;
        startQueue_.emplace_back(mb);
    }
}

// Enable and disable notices alternate per component, whatever a handler toggles in between
// (its own object's active flag, its enabled flag in Awake): the flag is set before the call so
// a nested toggle sees it.
void Engine::NotifyEnable(Component* c) {
    if (c->enableNotified_) return;
    c->enableNotified_ = true;
    Guard(nullptr, [c] { c->OnEnable(); });
}

void Engine::NotifyDisable(Component* c) {
    if (!c->enableNotified_) return;
    c->enableNotified_ = false;
    Guard(nullptr, [c] { c->OnDisable(); });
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
    WakeAndEnable(c);
}

void Engine::OnDeactivated(Component* c) {
    if (!c->awoken_) return;
    Ref<Component> alive(c);  // OnDisable may destroy it at once
    NotifyDisable(c);
    if (!alive) return;  // its destroy stopped its routines
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) StopAllRoutines(mb);
}

void Engine::OnBehaviourEnabled(Behaviour* b, bool enabled) {
    // Components that have not woken yet get their enable notice when they wake.
    if (!b->awoken_ || b->destroying_ || !b->gameObject().activeInHierarchy()) return;
    if (enabled) {
        Ref<Behaviour> alive(b);  // OnEnable may destroy it at once
        NotifyEnable(b);
        if (!alive || b->destroying_) return;
        if (auto* mb = dynamic_cast<MonoBehaviour*>(b); mb && !mb->started_ && !mb->startQueued_) {
            mb->startQueued_ = true;
            startQueue_.emplace_back(mb);
        }
    } else {
        NotifyDisable(b);
    }
}

void Engine::Destroy(Object* o, float delaySeconds) {
    if (!o) return;
    if (std::isnan(delaySeconds) || delaySeconds < 0) {
        Debug::LogError("Destroy: invalid delay for '" + o->name() + "', destroying at the end of the frame");
        delaySeconds = 0;
    }
    if (delaySeconds > 0) {
        timedDestroys_.push_back({Ref<Object>(o), time_ + delaySeconds});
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
    if (!o) return;
    if (auto* go = dynamic_cast<GameObject*>(o)) {
        if (go->dying_) {
            Debug::LogError("Destroying object '" + go->name() +
                            "' multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.");
            return;
        }
        if (ActivationRunning(*go) || HandlersRunningBelow(*go)) {
            Debug::LogWarning("DestroyImmediate: '" + go->name() +
                              "' is in the middle of a destroy or an activation change; it is destroyed at the end of the frame instead");
            Destroy(go, 0);
            return;
        }
        DestroyNow(go);
    } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (!c->destroying_ && ActivationRunning(c->gameObject())) {
            Debug::LogWarning("DestroyImmediate: a " + c->GetTypeName() + " of '" + c->gameObject().name() +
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
    if (c->awoken_) {
        NotifyDisable(c);
        Guard(nullptr, [c] { c->OnDestroy(); });
    }
    if (auto* mb = dynamic_cast<MonoBehaviour*>(c)) {
        StopAllRoutines(mb);
        CancelInvokes(mb, {}, true);
        auto it = std::find(behaviours_.begin(), behaviours_.end(), mb);
        if (it != behaviours_.end()) *it = nullptr;
        needsCompact_ = true;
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
    for (Transform* t : kids) t->parent_ = nullptr;
    kids.clear();
    // Handlers may add or destroy components of this object; take the first live one each time.
    for (;;) {
        auto& list = go->components_;
        auto next = std::find_if(list.begin(), list.end(), [](auto& c) { return !c->destroying_; });
        if (next == list.end()) break;
        DestroyComponentNow(next->get());
    }
    go->components_.clear();
    if (Transform* p = go->transform_.parent_) std::erase(p->children_, &go->transform_);
    go->transform_.parent_ = nullptr;
    Scene* s = go->scene_;
    for (auto& slot : s->objects_)
        if (slot.get() == go) {
            std::unique_ptr<GameObject> owned = std::move(slot);
            needsCompact_ = true;
            owned.reset();
            break;
        }
}

void Engine::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = &go->transform().root().gameObject();
    if (root != go) Debug::LogWarning("DontDestroyOnLoad only works for root GameObjects; its root '" + root->name() + "' is kept");
    std::vector<GameObject*> tree;
    std::function<void(GameObject*)> collect = [&](GameObject* g) {
        tree.push_back(g);
        for (Transform* c : g->transform().children()) collect(&c->gameObject());
    };
    collect(root);
    for (GameObject* g : tree) {
        Scene* from = g->scene_;
        if (from == persistent_.get()) continue;
        for (auto& slot : from->objects_)
            if (slot.get() == g) {
                persistent_->objects_.push_back(std::move(slot));
                needsCompact_ = true;
                break;
            }
        g->scene_ = persistent_.get();
    }
}

std::vector<Scene*> Engine::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

std::vector<Scene*> Engine::scenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    return out;
}

std::size_t Engine::behaviourCount() const {
    return static_cast<std::size_t>(std::count_if(behaviours_.begin(), behaviours_.end(), [](auto* b) { return b; }));
}

// ---------------------------------------------------------------- routines

Coroutine Engine::StartRoutine(MonoBehaviour* owner, Routine r) {
    if (!r) return {};
    if (!owner->gameObject().activeInHierarchy() || owner->destroying_) {
        Debug::LogError("Coroutine couldn't be started because the the game object '" + owner->gameObject().name() +
                        "' is inactive!");
        return {};
    }
    RoutineEntry e;
    e.id = nextRoutineId_++;
    e.owner = owner;
    e.top = r.Release();
    routines_.push_back(e);
    ++owner->liveRoutines_;
    std::uint64_t id = e.id;
    std::size_t index = routines_.size() - 1;
    Resume(index);
    return IsRoutineRunning(Coroutine{id}) ? Coroutine{id} : Coroutine{};
}

static Routine::Handle Leaf(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

void Engine::Resume(std::size_t index) {
    routines_[index].running = true;
    Routine::Handle leaf = Leaf(routines_[index].top);
    leaf.resume();
    Settle(index);
}

void Engine::Settle(std::size_t index) {
    for (;;) {
        RoutineEntry& e = routines_[index];
        if (e.dead) {
            e.running = false;
            if (e.top) {
                e.top.destroy();
                e.top = {};
            }
            return;
        }
        Routine::Handle leaf = Leaf(e.top);
        if (!leaf.done()) break;
        if (leaf == e.top) {
            if (leaf.promise().error) Debug::LogException(leaf.promise().error);
            e.running = false;
            KillRoutine(index);
            return;
        }
        // A nested routine ended: its parent continues in the same frame.
        Routine::Handle parent = e.top;
        while (parent.promise().child != leaf) parent = parent.promise().child;
        parent.resume();
    }
    routines_[index].running = false;
}

void Engine::KillRoutine(std::size_t index) {
    RoutineEntry& e = routines_[index];
    if (e.dead) return;
    e.dead = true;
    needsCompact_ = true;
    if (e.owner) --e.owner->liveRoutines_;
    if (!e.running && e.top) {
        e.top.destroy();
        e.top = {};
    }
}

bool Engine::RoutineReady(const WaitState& w, bool endOfFrame) const {
    if (endOfFrame) return w.kind == WaitKind::EndOfFrame;
    if (frameCount_ <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::None:
        case WaitKind::NextFrame: return true;
        case WaitKind::GameTime: return time_ + kTimeSlack >= w.until;
        case WaitKind::RealTime: return unscaledTime_ + kTimeSlack >= w.until;
        case WaitKind::Until: return (*w.predicate)();
        case WaitKind::While: return !(*w.predicate)();
        case WaitKind::Operation: return w.operation->isDone();
        case WaitKind::Child:
        case WaitKind::EndOfFrame: return false;
    }
    return false;
}

void Engine::RunRoutines(bool endOfFrame) {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineEntry& e = routines_[i];
        if (e.dead || e.running) continue;
        const WaitState& w = Leaf(e.top).promise().wait;
        bool ready = false;
        // A wait-until predicate is game code: it may stop this very routine, whose frame holds
        // the predicate, so the frame is kept until the predicate has returned.
        e.running = true;
        try {
            ready = RoutineReady(w, endOfFrame);
        } catch (...) {
            Debug::LogException(std::current_exception());
            KillRoutine(i);
        }
        if (routines_[i].dead) {
            Settle(i);
            continue;
        }
        routines_[i].running = false;
        if (ready) Resume(i);
    }
}

void Engine::StopRoutine(const Coroutine& c) {
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].id == c.id && !routines_[i].dead) {
            KillRoutine(i);
            return;
        }
}

void Engine::StopAllRoutines(MonoBehaviour* owner) {
    if (owner->liveRoutines_ == 0) return;
    for (std::size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i].owner == owner && !routines_[i].dead) KillRoutine(i);
}

bool Engine::IsRoutineRunning(const Coroutine& c) const {
    for (auto& e : routines_)
        if (e.id == c.id) return !e.dead;
    return false;
}

std::size_t Engine::routineCount() const {
    return static_cast<std::size_t>(std::count_if(routines_.begin(), routines_.end(), [](auto& e) { return !e.dead; }));
}

void Engine::AddInvoke(MonoBehaviour* owner, std::string name, double delay, double repeat) {
    if (!owner->FindMethod(name)) {
        Debug::LogError("Trying to Invoke method: " + owner->GetTypeName() + "." + name + " couldn't be called.");
        return;
    }
    if (std::isnan(delay) || delay < 0) delay = 0;
    invokes_.push_back({owner, std::move(name), time_ + delay, repeat, false});
}

void Engine::CancelInvokes(MonoBehaviour* owner, std::string_view name, bool all) {
    for (auto& e : invokes_)
        if (e.owner == owner && !e.dead && (all || e.name == name)) {
            e.dead = true;
            needsCompact_ = true;
        }
}

bool Engine::IsInvoking(const MonoBehaviour* owner, std::string_view name, bool any) const {
    for (auto& e : invokes_)
        if (e.owner == owner && !e.dead && (any || e.name == name)) return true;
    return false;
}

// ---------------------------------------------------------------- scenes

void Engine::SetBuildList(std::vector<SceneDefinition> scenes) { buildList_ = std::move(scenes); }

int Engine::FindBuildIndex(const std::string& name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Engine::LoadScene(int index, LoadSceneMode mode) {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        Debug::LogError("Scene with build index " + std::to_string(index) +
                        " couldn't be loaded because it is not in the build list");
        return false;
    }
    if (shuttingDown_) {
        Debug::LogWarning("Scene '" + buildList_[static_cast<std::size_t>(index)].name +
                          "' is not loaded: the engine is shutting down");
        return false;
    }
    // A load asked for while another activates (from a builder, a wake or a loaded-scene
    // listener) runs after it, never inside it: the outer one still works on its scene.
    pendingLoads_.push_back({index, mode, nullptr, 0, 0});
    if (!inFrame_ && activating_ == 0) RunQueuedLoads();
    return true;
}

void Engine::RunQueuedLoads() {
    for (std::size_t i = 0; i < pendingLoads_.size();) {
        if (pendingLoads_[i].op) {
            ++i;
            continue;
        }
        PendingLoad p = pendingLoads_[i];
        pendingLoads_.erase(pendingLoads_.begin() + static_cast<long>(i));
        ActivateScene(p.index, p.mode);
    }
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int index, LoadSceneMode mode) {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        Debug::LogError("Scene with build index " + std::to_string(index) +
                        " couldn't be loaded because it is not in the build list");
        return nullptr;
    }
    if (shuttingDown_) {
        Debug::LogWarning("Scene '" + buildList_[static_cast<std::size_t>(index)].name +
                          "' is not loaded: the engine is shutting down");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    pendingLoads_.push_back({index, mode, op, 0, 0});
    return op;
}

std::shared_ptr<AsyncOperation> Engine::UnloadSceneAsync(Scene* s) {
    if (!s || !s->loaded_ || s == persistent_.get()) {
        Debug::LogError("UnloadSceneAsync: scene is not loaded");
        return nullptr;
    }
    // Unloads already asked for count as done: two requests in one frame must not leave the
    // game without a scene.
    std::size_t staying = 0;
    for (Scene* other : scenes()) {
        bool leaving = other == s || std::any_of(pendingLoads_.begin(), pendingLoads_.end(),
                                                 [other](const PendingLoad& p) { return p.unload == other->handle(); });
        if (!leaving) ++staying;
    }
    if (staying == 0) {
        Debug::LogError("Unloading the last loaded scene '" + s->name() + "' is not supported");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    PendingLoad p;
    p.op = op;
    p.unload = s->handle();
    pendingLoads_.push_back(p);
    return op;
}

void Engine::AdvanceAsyncLoads() {
    // Loads run one after another, in the order they were asked for.
    for (std::size_t i = 0; i < pendingLoads_.size(); ++i) {
        PendingLoad& p = pendingLoads_[i];
        if (!p.op) continue;
        if (p.unload) {
            // By handle: a replacing load since the request may have freed the scene, and a new
            // one can sit at its address.
            int handle = p.unload;
            auto op = p.op;
            pendingLoads_.erase(pendingLoads_.begin() + static_cast<long>(i));
            auto it = std::find_if(scenes_.begin(), scenes_.end(), [handle](auto& x) { return x->handle() == handle && x->loaded_; });
            if (it != scenes_.end()) UnloadNow(it->get());
            op->Finish();
            return;
        }
        int frames = std::max(1, settings_.asyncLoadFrames);
        if (p.framesLoaded < frames) {
            ++p.framesLoaded;
            p.op->progress_ = 0.9f * static_cast<float>(p.framesLoaded) / static_cast<float>(frames);
        }
        if (p.framesLoaded >= frames && p.op->allowActivation_) {
            PendingLoad done = p;
            pendingLoads_.erase(pendingLoads_.begin() + static_cast<long>(i));
            ActivateScene(done.index, done.mode);
            done.op->Finish();
        }
        return;
    }
}

void Engine::UnloadNow(Scene* s) {
    if (!s->loaded_ && s != persistent_.get()) return;
    // Roots and their trees go; components see their disable and destroy notices.
    for (std::size_t i = 0; i < s->objects_.size(); ++i) {
        GameObject* go = s->objects_[i].get();
        if (go && !go->transform().parent()) DestroyNow(go);
    }
    for (std::size_t i = 0; i < s->objects_.size(); ++i)
        if (s->objects_[i]) DestroyNow(s->objects_[i].get());
    s->objects_.clear();
    if (s != persistent_.get()) s->loaded_ = false;
    if (active_ == s) {
        active_ = nullptr;
        for (auto& other : scenes_)
            if (other->loaded_) {
                active_ = other.get();
                break;
            }
    }
}

void Engine::ActivateScene(int index, LoadSceneMode mode) {
    ++activating_;
    const SceneDefinition& def = buildList_[static_cast<std::size_t>(index)];
    if (mode == LoadSceneMode::Single) {
        for (auto& s : scenes_) UnloadNow(s.get());
        ProcessDestroys();
        std::erase_if(scenes_, [](auto& s) { return !s->loaded_; });
    }
    scenes_.push_back(std::make_unique<Scene>(def.name, index, nextSceneHandle_++));
    Scene* scene = scenes_.back().get();
    scene->loaded_ = true;
    if (mode == LoadSceneMode::Single || !active_) active_ = scene;
    Scene* prevBuilding = building_;
    building_ = scene;
    BeginConstruction();
    try {
        if (def.build) def.build(*scene);
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
    building_ = prevBuilding;
    EndConstruction();
    for (auto& s : systems_) s->OnSceneLoaded(*scene);
    Trace::Write("scene", {{"event", std::string("loaded")}, {"name", def.name}, {"index", std::int64_t{index}},
                           {"mode", std::string(mode == LoadSceneMode::Single ? "single" : "additive")}});
    auto listeners = sceneLoaded_;
    for (auto& entry : listeners) Guard(nullptr, [&] { entry.second(*scene, mode); });
    --activating_;
}

bool Engine::SetActiveScene(Scene* s) {
    if (!s || !s->loaded_ || s == persistent_.get()) return false;
    active_ = s;
    return true;
}

int Engine::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> fn) {
    sceneLoaded_.emplace_back(nextListenerId_, std::move(fn));
    return nextListenerId_++;
}

void Engine::RemoveSceneLoaded(int id) {
    std::erase_if(sceneLoaded_, [id](auto& p) { return p.first == id; });
}

// ---------------------------------------------------------------- application

void Engine::SetApplicationPause(bool paused) {
    for (std::size_t i = 0; i < behaviours_.size(); ++i)
        if (MonoBehaviour* mb = behaviours_[i]; mb && mb->awoken_ && mb->isActiveAndEnabled())
            Guard(mb, [mb, paused] { mb->OnApplicationPause(paused); });
    if (paused) prefs_->Save();
}

void Engine::SetApplicationFocus(bool focused) {
    for (std::size_t i = 0; i < behaviours_.size(); ++i)
        if (MonoBehaviour* mb = behaviours_[i]; mb && mb->awoken_ && mb->isActiveAndEnabled())
            Guard(mb, [mb, focused] { mb->OnApplicationFocus(focused); });
}

void Engine::Quit() {
    if (quitRequested_) return;
    quitRequested_ = true;
    for (std::size_t i = 0; i < behaviours_.size(); ++i)
        if (MonoBehaviour* mb = behaviours_[i]; mb && mb->awoken_) Guard(mb, [mb] { mb->OnApplicationQuit(); });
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
