/*
 * Queues scene loads and unloads and carries them out at set points of the frame. One queue holds
 * both kinds of request: entries without an operation are drained by RunQueuedLoads, the others
 * advance through AdvanceAsyncLoads. Both lead loads to ActivateScene, which clears the old scenes
 * if asked, runs the builder and then tells the listeners. The scenes are owned by scenes_, while
 * active_ and building_ only point at them, so teardown must move active_ on before a scene is
 * freed.
 */
#include "platform/core/SceneLoader.h"

#include <algorithm>
#include <string>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Trace.h"
#include "platform/core/internal/ObjectModel.h"

namespace engine {

// The persistent scene has handle 0 and stays out of scenes_. Other handles start at 1, which
// leaves 0 free to mean "no unload" in a pending entry.
SceneLoader::SceneLoader(Engine& engine) : engine_(engine) {
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1, 0);
    persistent_->loaded_ = true;
    // An empty scene to create objects in until the first load.
    scenes_.push_back(std::make_unique<Scene>("Untitled", -1, nextSceneHandle_++));
    scenes_.back()->loaded_ = true;
    active_ = scenes_.back().get();
}

SceneLoader::~SceneLoader() = default;

int SceneLoader::FindBuildIndex(const std::string& name) const {
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return static_cast<int>(i);
    return -1;
}

Scene* SceneLoader::targetScene() const { return building_ ? building_ : active_ ? active_ : persistent_.get(); }

// The range is tested first because the shutdown warning reads the scene's name from the build
// list.
bool SceneLoader::CheckLoad(int index) const {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) {
        Debug::LogError("Scene with build index " + std::to_string(index) +
                        " couldn't be loaded because it is not in the build list");
        return false;
    }
    if (engine_.shuttingDown()) {
        Debug::LogWarning("Scene '" + buildList_[static_cast<std::size_t>(index)].name +
                          "' is not loaded: the engine is shutting down");
        return false;
    }
    return true;
}

bool SceneLoader::LoadScene(int index, LoadSceneMode mode) {
    if (!CheckLoad(index)) return false;
    // A load asked for while another activates (from a builder, a wake or a loaded-scene
    // listener) runs after it, never inside it: the outer one still works on its scene.
    pendingLoads_.push_back({index, mode, nullptr, 0, 0});
    if (!engine_.inFrame() && activating_ == 0) RunQueuedLoads();
    return true;
}

// After an erase the next entry slides into place i, so i moves only past asynchronous entries.
// With async A, then B and C, i stops at 1, B runs, C slides to 1 and runs, and A stays queued.
void SceneLoader::RunQueuedLoads() {
    for (std::size_t i = 0; i < pendingLoads_.size();) {
        if (pendingLoads_[i].op) {
            ++i;
            continue;
        }
        // Copied out because the activation can queue more loads and so move the vector's storage.
        PendingLoad p = pendingLoads_[i];
        pendingLoads_.erase(pendingLoads_.begin() + static_cast<long>(i));
        ActivateScene(p.index, p.mode);
    }
}

std::shared_ptr<AsyncOperation> SceneLoader::LoadSceneAsync(int index, LoadSceneMode mode) {
    if (!CheckLoad(index)) return nullptr;
    auto op = std::make_shared<AsyncOperation>();
    pendingLoads_.push_back({index, mode, op, 0, 0});
    return op;
}

std::shared_ptr<AsyncOperation> SceneLoader::UnloadSceneAsync(Scene* s) {
    if (!s || !s->loaded_ || s == persistent_.get()) {
        Debug::LogError("UnloadSceneAsync: scene is not loaded");
        return nullptr;
    }
    // Unloads already asked for count as done: two requests in one frame must not leave the
    // game without a scene.
    std::size_t staying = 0;
    // With A and B loaded and A's unload queued, a request for B finds none staying and is
    // refused. Asking for A again is accepted, as B stays. Queued loads do not count as staying.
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

// Handles the first entry that has an operation, then returns. A load whose activation is held
// therefore blocks the loads and unloads behind it.
void SceneLoader::AdvanceAsyncLoads() {
    // Loads run one after another, in the order they were asked for.
    for (std::size_t i = 0; i < pendingLoads_.size(); ++i) {
        PendingLoad& p = pendingLoads_[i];
        if (!p.op) continue;
        if (p.unload) {
            // By handle: a replacing load since the request may have freed the scene, and a new
            // one can sit at its address.
            int handle = p.unload;
            // The erase below ends the entry that p refers to, so the handle and the operation are
            // kept in locals.
            auto op = p.op;
            pendingLoads_.erase(pendingLoads_.begin() + static_cast<long>(i));
            auto it = std::find_if(scenes_.begin(), scenes_.end(),
                                   [handle](auto& x) { return x->handle() == handle && x->loaded_; });
            if (it != scenes_.end()) UnloadNow(it->get());
            // Finished even if the scene was already gone, so that nobody waits on it forever.
            op->Finish();
            return;
        }
        // At least one frame, which also keeps the division below from dividing by zero. With
        // three frames, progress goes 0.3, 0.6, 0.9, and the third call also activates the scene
        // unless that is held.
        int frames = std::max(1, engine_.settings().asyncLoadFrames);
        if (p.framesLoaded < frames) {
            ++p.framesLoaded;
            p.op->progress_ = 0.9f * static_cast<float>(p.framesLoaded) / static_cast<float>(frames);
        }
        if (p.framesLoaded >= frames && p.op->allowActivation_) {
            PendingLoad done = p;
            pendingLoads_.erase(pendingLoads_.begin() + static_cast<long>(i));
            ActivateScene(done.index, done.mode);
            // Comes after the activation, so completion callbacks run once the scene is built and
            // its listeners have been told.
            done.op->Finish();
        }
        return;
    }
}

// Leaves the emptied Scene in scenes_, marked as not loaded; the next replacing load frees it. A
// repeated call on it returns at once.
void SceneLoader::UnloadNow(Scene* s) {
    if (!s->loaded_ && s != persistent_.get()) return;
    // Roots and their trees go; components see their disable and destroy notices. Each object's
    // teardown costs its own components and children only, so a scene goes in linear time.
    for (std::size_t i = 0; i < s->objects_.size(); ++i) {
        GameObject* go = s->objects_[i].get();
        if (go && !go->transform().parent()) engine_.DestroyNow(go);
    }
    // Takes whatever still fills a slot, parented or not, before the slots are dropped.
    for (std::size_t i = 0; i < s->objects_.size(); ++i)
        if (s->objects_[i]) engine_.DestroyNow(s->objects_[i].get());
    s->objects_.clear();
    if (s != persistent_.get()) s->loaded_ = false;
    // The first scene still loaded takes over. If none is left, active_ stays null and
    // targetScene() falls back to the persistent scene.
    if (active_ == s) {
        active_ = nullptr;
        for (auto& other : scenes_)
            if (other->loaded_) {
                active_ = other.get();
                break;
            }
    }
}

void SceneLoader::UnloadAll() {
    for (auto& s : scenes_) UnloadNow(s.get());
    UnloadNow(persistent_.get());
}

void SceneLoader::ActivateScene(int index, LoadSceneMode mode) {
    // While this is above zero, LoadScene() only queues; it drops again after the last listener.
    ++activating_;
    const SceneDefinition& def = buildList_[static_cast<std::size_t>(index)];
    if (mode == LoadSceneMode::Single) {
        for (auto& s : scenes_) UnloadNow(s.get());
        // Runs while the old Scene objects still exist; the next line frees them.
        engine_.ProcessDestroys();
        std::erase_if(scenes_, [](auto& s) { return !s->loaded_; });
    }
    scenes_.push_back(std::make_unique<Scene>(def.name, index, nextSceneHandle_++));
    Scene* scene = scenes_.back().get();
    scene->loaded_ = true;
    if (mode == LoadSceneMode::Single || !active_) active_ = scene;
    // From here new objects go to this scene, even when an additive load leaves another one
    // active. The old value is restored before EndConstruction(), so objects created there no
    // longer land here on that account.
    Scene* prevBuilding = building_;
    building_ = scene;
    engine_.BeginConstruction();
    // A builder that throws is logged and the load goes on: the scene stays loaded with what was
    // built so far, and EndConstruction() still matches BeginConstruction().
    try {
        if (def.build) def.build(*scene);
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
    building_ = prevBuilding;
    engine_.EndConstruction();
    engine_.NotifySceneLoaded(*scene);
    Trace::Write("scene", {{"event", std::string("loaded")},
                           {"name", def.name},
                           {"index", std::int64_t{index}},
                           {"mode", std::string(mode == LoadSceneMode::Single ? "single" : "additive")}});
    // A copy, since a listener may add or remove listeners. One removed during the pass is still
    // called this time; one added waits for the next load.
    auto listeners = sceneLoaded_;
    for (auto& listener : listeners) {
        try {
            listener.second(*scene, mode);
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    --activating_;
}

bool SceneLoader::SetActiveScene(Scene* s) {
    if (!s || !s->loaded_ || s == persistent_.get()) return false;
    active_ = s;
    return true;
}

std::vector<Scene*> SceneLoader::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    out.push_back(persistent_.get());
    return out;
}

// The filter matters because an unloaded scene can linger in scenes_ until a replacing load.
std::vector<Scene*> SceneLoader::scenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_)
        if (s->loaded_) out.push_back(s.get());
    return out;
}

int SceneLoader::AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> fn) {
    sceneLoaded_.emplace_back(nextListenerId_, std::move(fn));
    return nextListenerId_++;
}

void SceneLoader::RemoveSceneLoaded(int id) {
    std::erase_if(sceneLoaded_, [id](auto& p) { return p.first == id; });
}

// Erasing shifts later objects down, so each one's stored slot is rewritten: in X, empty, Y, the
// object Y moves from slot 2 to 1. Empty slots must go first, as the loop dereferences every
// entry.
void SceneLoader::Compact() {
    auto compact = [](Scene& s) {
        std::erase(s.objects_, nullptr);
        for (std::size_t i = 0; i < s.objects_.size(); ++i) ObjectModel::SetSceneSlot(*s.objects_[i], i);
    };
    for (auto& s : scenes_) compact(*s);
    compact(*persistent_);
}

}  // namespace engine
