// Scene loading: build list, replacing and additive loads, async progress and held activation,
// unloads, refusals, and persistent objects.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/Engine.h"
#include "support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Drives SceneManager through the engine with a build list whose builders each create one named
// object, so GameObject::Find on that name tells whether its scene is loaded. A load called
// between frames has taken effect when the call returns, one called from Update waits for the end
// of that frame, and async operations move on as Step runs frames. Tests that need other scenes
// set their own build list. Those that repeat cases or watch shutdown call RestartEngine, and the
// cases set their list again after it.
class SceneTest : public EngineTest {
protected:
    // Build indices follow the list order: 0 is Splash, 1 is _main_menu, 2 is GamePlay. The
    // builders hold a bare const char*, which is sound because string literals outlive them.
    SceneTest() {
        auto one = [](const char* obj) { return [obj](Scene&) { GameObject::Create(obj); }; };
        E().SetBuildList(
            {{"Splash", one("splash thing")}, {"_main_menu", one("menu thing")}, {"GamePlay", one("play thing")}});
    }
};

TEST_F(SceneTest, ReplacingLoadSwapsObjectsAndKeepsPersistentOnes) {
    SceneManager::LoadScene(0);
    GameObject* keep = GameObject::Create("keeper");
    DontDestroyOnLoad(keep);
    // The Ref is taken before the load because a raw pointer could not be tested afterwards; the
    // Ref turns false once its object is destroyed.
    Ref<GameObject> splashThing(GameObject::Find("splash thing"));
    SceneManager::LoadScene("_main_menu");
    EXPECT_FALSE(splashThing);
    EXPECT_NE(GameObject::Find("menu thing"), nullptr);
    // Comparing pointers shows that the very same object survived, not a new one of the same name.
    EXPECT_EQ(GameObject::Find("keeper"), keep);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "_main_menu");
    EXPECT_EQ(SceneManager::GetActiveScene()->buildIndex(), 1);
}

TEST_F(SceneTest, LoadAskedDuringFrameHappensAtItsEnd) {
    SceneManager::LoadScene(0);
    struct Loader : MonoBehaviour {
        bool sawOldSceneAfterCall = false;
        void Update() override {
            SceneManager::LoadScene(2);
            sawOldSceneAfterCall = GameObject::Find("splash thing") != nullptr;
        }
    };
    GameObject* host = GameObject::Create("loader");
    // The replacing load would otherwise destroy this object with its scene, and l would dangle in
    // the checks after Step.
    DontDestroyOnLoad(host);
    Loader* l = host->AddComponent<Loader>();
    Step();
    EXPECT_TRUE(l->sawOldSceneAfterCall);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GamePlay");
    // The object persists, so its Update would ask for scene 2 again in each later frame.
    l->SetEnabled(false);
}

TEST_F(SceneTest, AsyncLoadWithHeldActivationStaysAtHeldProgress) {
    SceneManager::LoadScene(0);
    auto op = SceneManager::LoadSceneAsync("GamePlay");
    ASSERT_TRUE(op);
    op->SetAllowSceneActivation(false);
    // Starts below any possible progress, so the first comparison in the loop holds.
    float last = -1;
    for (int i = 0; i < 30; ++i) {
        Step();
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    // Progress waits at 0.9 while activation is held and reaches 1.0 only with activation, so a
    // held load is never done.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(GameObject::Find("splash thing"), nullptr);
    bool completed = false;
    // Added before activation is allowed, so the callback is in place when the next Step completes
    // the operation.
    op->OnCompleted([&] { completed = true; });
    op->SetAllowSceneActivation(true);
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(completed);
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(GameObject::Find("play thing"), nullptr);
    EXPECT_EQ(GameObject::Find("splash thing"), nullptr);
}

TEST_F(SceneTest, AdditiveLoadKeepsActiveSceneAndUnloadRemovesIt) {
    SceneManager::LoadScene(1);
    SceneManager::LoadScene(2, LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "_main_menu");
    EXPECT_NE(GameObject::Find("play thing"), nullptr);
    auto op = SceneManager::UnloadSceneAsync("GamePlay");
    ASSERT_TRUE(op);
    // The unload is carried out by a frame, not by the call that asks for it.
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(GameObject::Find("play thing"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithErrorAndNothingChanges) {
    ExpectLog(LogType::Error, "couldn't be loaded because");
    // A valid scene is loaded first so that the refusals have something they must leave untouched.
    SceneManager::LoadScene(1);
    SceneManager::LoadScene("NoSuchScene");
    SceneManager::LoadScene(17);
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneAsync(-1), nullptr);
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "_main_menu");
    EXPECT_EQ(log->Count(LogType::Error, "NoSuchScene"), 1);
    EXPECT_EQ(log->Count(LogType::Error, "build index 17"), 1);
    // One error for each refused request: two from LoadScene and two from LoadSceneAsync ("Nope"
    // and -1).
    EXPECT_EQ(log->Count(LogType::Error), 4);
}

TEST_F(SceneTest, SceneObjectsWakeAfterTheWholeSceneIsBuilt) {
    // A component that looks for another object at wake finds it even if built later.
    struct Seeker : MonoBehaviour {
        bool found = false;
        // Were this run as soon as the component is added, "later" would not exist yet and found
        // would stay false.
        void Awake() override { found = GameObject::Find("later") != nullptr; }
    };
    E().SetBuildList({{"S", [](Scene&) {
                           GameObject::Create("seeker")->AddComponent<Seeker>();
                           GameObject::Create("later");
                       }}});
    SceneManager::LoadScene(0);
    EXPECT_TRUE(FindObjectOfType<Seeker>()->found);
}

TEST_F(SceneTest, LoadAskedForWhileAnotherActivatesRunsAfterIt) {
    // Outside a frame (start-up), a load asked for by a listener or a wake handler of the scene
    // being loaded must not replace that scene under the loader's feet.
    struct LoadsMenuOnWake : MonoBehaviour {
        void Awake() override { SceneManager::LoadScene("_main_menu"); }
    };
    struct Case {
        const char* name;
        // A plain function pointer takes only lambdas without captures, so the engine is passed
        // in.
        void (*arrange)(Engine&);
    };
    const Case cases[] = {
        {"from a loaded-scene listener",
         [](Engine&) {
             // The name check stops the listener from asking for the menu again when the menu
             // itself is announced.
             SceneManager::AddSceneLoaded([](Scene& s, LoadSceneMode) {
                 if (s.name() == "Splash") SceneManager::LoadScene("_main_menu");
             });
         }},
        {"from a wake handler of the scene",
         [](Engine& e) {
             e.SetBuildList({{"Splash", [](Scene&) { GameObject::Create("splash")->AddComponent<LoadsMenuOnWake>(); }},
                             {"_main_menu", [](Scene&) { GameObject::Create("menu thing"); }}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        E().SetBuildList({{"Splash", [](Scene&) {}}, {"_main_menu", [](Scene&) { GameObject::Create("menu thing"); }}});
        // Runs after the default build list is set, because the second case replaces that list
        // with its own.
        c.arrange(E());
        std::vector<std::string> seen;
        SceneManager::AddSceneLoaded([&seen](Scene& s, LoadSceneMode) { seen.push_back(s.name()); });
        SceneManager::LoadScene("Splash");
        // Splash comes first because the nested load waits until Splash has been announced; the
        // menu then replaces it, leaving one scene.
        EXPECT_EQ(seen, (std::vector<std::string>{"Splash", "_main_menu"}));
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), "_main_menu");
        EXPECT_EQ(SceneManager::sceneCount(), 1);
        EXPECT_NE(GameObject::Find("menu thing"), nullptr);
    }
}

TEST_F(SceneTest, UnloadsAskedForInOneFrameNeverLeaveTheGameWithoutAScene) {
    ExpectLog(LogType::Error, "Unloading the last loaded scene");
    SceneManager::LoadScene(1);
    SceneManager::LoadScene(2, LoadSceneMode::Additive);
    EXPECT_TRUE(SceneManager::UnloadSceneAsync("_main_menu"));
    // Two scenes are still loaded here, but the pending unload of _main_menu is already counted as
    // gone, so this request would take the last one.
    EXPECT_EQ(SceneManager::UnloadSceneAsync("GamePlay"), nullptr) << "it would be the last one left";
    EXPECT_EQ(log->Count(LogType::Error, "last loaded scene 'GamePlay'"), 1);
    Step();
    Step();
    ASSERT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GamePlay");
    EXPECT_NE(GameObject::Create("made afterwards"), nullptr);
}

TEST_F(SceneTest, UnloadQueuedBehindReplacingLoadSparesTheNewScene) {
    SceneManager::LoadScene(0);
    SceneManager::LoadScene(1, LoadSceneMode::Additive);
    auto load = SceneManager::LoadSceneAsync(2);
    // By the time this unload's turn comes, the replacing load has already removed _main_menu. It
    // must still finish as done and leave GamePlay alone.
    auto unload = SceneManager::UnloadSceneAsync("_main_menu");
    ASSERT_TRUE(load && unload);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_TRUE(load->isDone());
    EXPECT_TRUE(unload->isDone());
    ASSERT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GamePlay");
    EXPECT_NE(GameObject::Find("play thing"), nullptr);
}

// Makes an object from its destroy handler, as a handle's find-or-make look-up does.
struct SpawnsOnDestroy : MonoBehaviour {
    void OnDestroy() override { GameObject::Create("made while destroyed"); }
};

TEST_F(SceneTest, DestroyHandlersMayMakeObjectsWhileNoSceneIsActive) {
    struct Case {
        const char* name;
        // A std::function rather than a function pointer, since the shutdown case captures this.
        std::function<void()> act;
    };
    const Case cases[] = {
        // Destroyed after the replacing load has unloaded every scene, before the new one exists.
        {"replacing load",
         [] {
             SceneManager::LoadScene(2, LoadSceneMode::Additive);
             // Destroy is deferred, so the keeper is still alive when the replacing load starts
             // and its handler runs inside that load.
             Destroy(GameObject::Find("keeper"));
             SceneManager::LoadScene(1);
             EXPECT_EQ(SceneManager::GetActiveScene()->name(), "_main_menu");
             EXPECT_NE(GameObject::Find("made while destroyed"), nullptr);
         }},
        // Persistent objects go last, after every scene.
        {"engine shutdown", [this] { RestartEngine(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        E().SetBuildList({{"Splash", [](Scene&) {}}, {"_main_menu", [](Scene&) {}}, {"GamePlay", [](Scene&) {}}});
        SceneManager::LoadScene(0);
        GameObject* keeper = GameObject::Create("keeper");
        keeper->AddComponent<SpawnsOnDestroy>();
        DontDestroyOnLoad(keeper);
        c.act();
        // The log is read after RestartEngine in the shutdown case, so it also holds what was
        // logged while the old engine went down.
        EXPECT_EQ(log->Count(LogType::Exception), 0) << log->Dump();
    }
}

TEST_F(SceneTest, NoSceneIsLoadedWhileTheEngineShutsDown) {
    // Static so that the captureless builder can count in it, and set to zero again because its
    // value outlasts one run of the test.
    static int builds = 0;
    builds = 0;
    struct LoadsOnDestroy : MonoBehaviour {
        void OnDestroy() override {
            SceneManager::LoadScene(2, LoadSceneMode::Additive);
            EXPECT_EQ(SceneManager::LoadSceneAsync(2, LoadSceneMode::Additive), nullptr);
        }
    };
    E().SetBuildList(
        {{"Splash", [](Scene&) {}}, {"_main_menu", [](Scene&) {}}, {"GamePlay", [](Scene&) { ++builds; }}});
    SceneManager::LoadScene(0);
    GameObject::Create("loader")->AddComponent<LoadsOnDestroy>();
    RestartEngine();
    EXPECT_EQ(builds, 0) << "a scene built now would never see its destroy notices";
    // One warning for each call in OnDestroy; LoadScene returns nothing, so its refusal shows only
    // here and in the build count.
    EXPECT_EQ(log->Count(LogType::Warning, "shutting down"), 2);
}

}  // namespace
