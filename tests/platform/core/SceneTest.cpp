// Scene loading: build list, replacing and additive loads, async progress and held activation,
// unloads, refusals, and persistent objects.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

class SceneTest : public EngineTest {
protected:
    SceneTest() {
        auto one = [](const char* obj) { return [obj](Scene&) { GameObject::Create(obj); }; };
        E().SetBuildList({{"Splash", one("splash thing")}, {"_main_menu", one("menu thing")}, {"GamePlay", one("play thing")}});
    }
};

TEST_F(SceneTest, ReplacingLoadSwapsObjectsAndKeepsPersistentOnes) {
    SceneManager::LoadScene(0);
    GameObject* keep = GameObject::Create("keeper");
    DontDestroyOnLoad(keep);
    Ref<GameObject> splashThing(GameObject::Find("splash thing"));
    SceneManager::LoadScene("_main_menu");
    EXPECT_FALSE(splashThing);
    EXPECT_NE(GameObject::Find("menu thing"), nullptr);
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
    DontDestroyOnLoad(host);
    Loader* l = host->AddComponent<Loader>();
    Step();
    EXPECT_TRUE(l->sawOldSceneAfterCall);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "GamePlay");
    l->SetEnabled(false);
}

TEST_F(SceneTest, AsyncLoadWithHeldActivationStaysAtHeldProgress) {
    SceneManager::LoadScene(0);
    auto op = SceneManager::LoadSceneAsync("GamePlay");
    ASSERT_TRUE(op);
    op->SetAllowSceneActivation(false);
    float last = -1;
    for (int i = 0; i < 30; ++i) {
        Step();
        EXPECT_GE(op->progress(), last);
        last = op->progress();
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_NE(GameObject::Find("splash thing"), nullptr);
    bool completed = false;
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
    Step();
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(GameObject::Find("play thing"), nullptr);
}

TEST_F(SceneTest, UnknownSceneIsRefusedWithErrorAndNothingChanges) {
    SceneManager::LoadScene(1);
    SceneManager::LoadScene("NoSuchScene");
    SceneManager::LoadScene(17);
    EXPECT_EQ(SceneManager::LoadSceneAsync("Nope"), nullptr);
    EXPECT_EQ(SceneManager::LoadSceneAsync(-1), nullptr);
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "_main_menu");
    EXPECT_EQ(log->Count(LogType::Error, "NoSuchScene"), 1);
    EXPECT_EQ(log->Count(LogType::Error, "build index 17"), 1);
    EXPECT_EQ(log->Count(LogType::Error), 4);
}

TEST_F(SceneTest, SceneObjectsWakeAfterTheWholeSceneIsBuilt) {
    // A component that looks for another object at wake finds it even if built later.
    struct Seeker : MonoBehaviour {
        bool found = false;
        void Awake() override { found = GameObject::Find("later") != nullptr; }
    };
    E().SetBuildList({{"S", [](Scene&) {
                           GameObject::Create("seeker")->AddComponent<Seeker>();
                           GameObject::Create("later");
                       }}});
    SceneManager::LoadScene(0);
    EXPECT_TRUE(FindObjectOfType<Seeker>()->found);
}

}  // namespace
