// A loaded scene: the objects it owns, its build index and name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Scene;

// An entry of the build list: the scene's name and the builder that fills it with objects.
struct SceneDefinition {
    std::string name;
    std::function<void(Scene&)> build;
};

class Scene {
public:
    // Out of line: the objects' type is complete only there, so this header stands on its own.
    Scene(std::string name, int buildIndex, int handle);
    ~Scene();
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    // Live root objects in creation order.
    std::vector<GameObject*> GetRootGameObjects() const;
    // Every live object of the scene in creation order.
    std::vector<GameObject*> GetAllGameObjects() const;
    int rootCount() const { return static_cast<int>(GetRootGameObjects().size()); }

private:
    friend class Engine;
    friend class SceneLoader;
    friend class GameObject;
    std::string name_;
    int buildIndex_;
    int handle_;
    bool loaded_ = false;
    // Slots go empty when an object leaves or dies; compacted at the end of a frame.
    std::vector<std::unique_ptr<GameObject>> objects_;
};

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous scene load or unload. Loads report up to 0.9 while their
// activation is held, then 1.0 once done.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool v) { allowActivation_ = v; }
    // Runs once when done (at once if already done).
    void OnCompleted(std::function<void()> fn);

private:
    friend class SceneLoader;
    void Finish();
    float progress_ = 0;
    bool done_ = false;
    bool allowActivation_ = true;
    std::vector<std::function<void()>> completed_;
};

namespace SceneManager {
// Loads happen at the end of the current frame (at once outside a frame; one asked for while
// another load activates runs right after that one). An unknown index or name is refused with
// an error line and nothing changes; so is any load once the engine is shutting down.
void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
// Null when refused.
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
// Refused (null, error line) when the scene is not loaded or when it and the unloads already
// asked for would leave no scene loaded.
std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);
Scene* GetActiveScene();
bool SetActiveScene(Scene* s);
int sceneCount();
Scene* GetSceneAt(int index);
Scene* GetSceneByName(const std::string& name);
int sceneCountInBuildSettings();
// Listeners of finished loads; returns an id for RemoveSceneLoaded.
int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> fn);
void RemoveSceneLoaded(int id);
}  // namespace SceneManager

}  // namespace engine
