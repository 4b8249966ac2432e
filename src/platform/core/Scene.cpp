/*
 * Lists a scene's objects, completes asynchronous operations and forwards the free scene functions
 * to the current engine. Calls by name first look up a build index or a scene, and stop with an
 * error line when nothing matches. An operation goes back to the caller unfinished; the loader
 * completes it later, which runs the callbacks gathered until then.
 */
#include "platform/core/Scene.h"

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex, int handle)
    : name_(std::move(name)), buildIndex_(buildIndex), handle_(handle) {}
Scene::~Scene() = default;

// Builds a new list on each call, rootCount() included. An object can still fill its slot after it
// stops being alive, hence the IsAlive() test besides the null one.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (o && o->IsAlive() && !o->transform().parent()) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> Scene::GetAllGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (o) out.push_back(o.get());
    return out;
}

// A callback added late runs on the caller's stack, so what it throws reaches the caller; Finish()
// logs it instead.
void AsyncOperation::OnCompleted(std::function<void()> fn) {
    if (!fn) return;
    if (done_)
        fn();
    else
        completed_.push_back(std::move(fn));
}

void AsyncOperation::Finish() {
    progress_ = 1.0f;
    // Set before the callbacks run: one that calls OnCompleted() again has its function run at
    // once, not stored after the list was taken.
    done_ = true;
    auto fns = std::move(completed_);
    completed_.clear();
    for (auto& f : fns) {
        try {
            f();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
}

namespace SceneManager {

namespace {
int IndexOf(const std::string& name) {
    int i = Engine::Current().FindBuildIndex(name);
    if (i < 0)
        Debug::LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build list");
    return i;
}
}  // namespace

static SceneLoader& Loader() { return Engine::Current().sceneLoader(); }

void LoadScene(int buildIndex, LoadSceneMode mode) { Loader().LoadScene(buildIndex, mode); }
void LoadScene(const std::string& name, LoadSceneMode mode) {
    int i = IndexOf(name);
    if (i >= 0) Loader().LoadScene(i, mode);
}
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    return Loader().LoadSceneAsync(buildIndex, mode);
}
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    int i = IndexOf(name);
    return i >= 0 ? Loader().LoadSceneAsync(i, mode) : nullptr;
}
// Two additive loads of one build entry give two scenes of the same name; the first match is
// unloaded.
std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name) {
    Scene* s = GetSceneByName(name);
    if (!s) {
        Debug::LogError("UnloadSceneAsync: scene '" + name + "' is not loaded");
        return nullptr;
    }
    return Loader().UnloadSceneAsync(s);
}
std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex) {
    for (Scene* s : Engine::Current().scenes())
        if (s->buildIndex() == buildIndex) return Loader().UnloadSceneAsync(s);
    Debug::LogError("UnloadSceneAsync: no loaded scene has build index " + std::to_string(buildIndex));
    return nullptr;
}
Scene* GetActiveScene() { return Engine::Current().activeScene(); }
bool SetActiveScene(Scene* s) { return Loader().SetActiveScene(s); }
int sceneCount() { return static_cast<int>(Engine::Current().scenes().size()); }
Scene* GetSceneAt(int index) {
    // One copy serves both the bounds test and the read. With two scenes, index 1 gives the second
    // and index 2 gives null.
    auto v = Engine::Current().scenes();
    return index >= 0 && index < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(index)] : nullptr;
}
Scene* GetSceneByName(const std::string& name) {
    for (Scene* s : Engine::Current().scenes())
        if (s->name() == name) return s;
    return nullptr;
}
int sceneCountInBuildSettings() { return static_cast<int>(Engine::Current().buildList().size()); }
int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> fn) { return Loader().AddSceneLoaded(std::move(fn)); }
void RemoveSceneLoaded(int id) { Loader().RemoveSceneLoaded(id); }

}  // namespace SceneManager

}  // namespace engine
