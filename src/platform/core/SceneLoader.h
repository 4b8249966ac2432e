// The scenes of the running engine and their loads: the build list, the loaded scenes in load
// order, the persistent scene ("DontDestroyOnLoad", torn down last), the active scene, loads by
// build index (replacing or additive, synchronous or asynchronous with progress and held
// activation), unloads, and the listeners of finished loads.
//
// A synchronous load runs at the end of the frame (at once outside a frame); one asked for while
// another activates runs right after it, never inside it. Asynchronous loads advance one per
// frame, in the order they were asked for, at the start of the frame. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"

namespace engine {

class Engine;

class SceneLoader {
public:
    explicit SceneLoader(Engine& engine);
    ~SceneLoader();
    SceneLoader(const SceneLoader&) = delete;
    SceneLoader& operator=(const SceneLoader&) = delete;

    void SetBuildList(std::vector<SceneDefinition> scenes) { buildList_ = std::move(scenes); }
    const std::vector<SceneDefinition>& buildList() const { return buildList_; }
    int FindBuildIndex(const std::string& name) const;

    // Refused with an error line (false or null) for an index outside the build list, and with a
    // warning once the engine is shutting down.
    bool LoadScene(int index, LoadSceneMode mode);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index, LoadSceneMode mode);
    // Refused when the scene is not loaded, or when it and the unloads already asked for would
    // leave no scene loaded.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene* s);

    Scene* activeScene() const { return active_; }
    bool SetActiveScene(Scene* s);
    // Where new objects go: the scene being built, else the active one, else the persistent one
    // (between scenes and at shutdown).
    Scene* targetScene() const;
    Scene* persistentScene() const { return persistent_.get(); }
    std::vector<Scene*> scenes() const;        // loaded, non-persistent, in load order
    std::vector<Scene*> loadedScenes() const;  // persistent scene included, last
    int AddSceneLoaded(std::function<void(Scene&, LoadSceneMode)> fn);
    void RemoveSceneLoaded(int id);

    // Calls f(GameObject*) for every live object of the loaded scenes (persistent last) without
    // allocating, until f returns true; returns whether it did.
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

    // Frame loop steps: the asynchronous loads (start of frame), the synchronous ones (end).
    void AdvanceAsyncLoads();
    void RunQueuedLoads();
    // Drops the empty slots left by destroyed or moved objects.
    void Compact();
    // Tears every scene down, the persistent one last.
    void UnloadAll();

private:
    struct PendingLoad {
        int index = -1;
        LoadSceneMode mode = LoadSceneMode::Single;
        std::shared_ptr<AsyncOperation> op;  // null for a synchronous load
        int unload = 0;                      // handle of the scene to unload; 0 for a load
        int framesLoaded = 0;
    };

    bool CheckLoad(int index) const;
    void ActivateScene(int index, LoadSceneMode mode);
    void UnloadNow(Scene* s);

    Engine& engine_;
    std::vector<SceneDefinition> buildList_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* active_ = nullptr;
    Scene* building_ = nullptr;
    int nextSceneHandle_ = 1;
    int activating_ = 0;  // depth of scene activations under way (a load asked for inside one waits)
    std::vector<PendingLoad> pendingLoads_;
    std::vector<std::pair<int, std::function<void(Scene&, LoadSceneMode)>>> sceneLoaded_;
    int nextListenerId_ = 1;
};

}  // namespace engine
