/*
 * Drives the loading screens frame by frame on the test clock and checks when scenes open, how
 * often, and what the bar shows meanwhile. The scene tests register a build list whose builders
 * create the objects and hand references back to the test, then load scene 0 and step once before
 * touching anything it built. A scene-loaded listener in the shared fixture collects scene names,
 * and exact counts over that list expose duplicate loads. The picture tests at the end load no
 * scene and build a single object directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFlowTest.h"
#include "game_flow/LoadingPanel.h"
#include "game_flow/LoadingScript.h"
#include "game_flow/RandomLoadingImage.h"
#include "game_flow/SplashLoading.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace engine;

namespace {

// Pushes the splash slider past 99 several times within one frame.
class SliderPoker : public MonoBehaviour {
public:
    // Tested before use, because the slider goes away with the splash scene.
    Ref<Slider> slider;
    bool armed = false;

protected:
    void Update() override {
        if (!armed || !slider) return;
        // All three values reach the threshold of 99 and stay within the slider's maximum of 100,
        // so a load started per change would show up as up to three loads. Disarming afterwards
        // limits this to one frame.
        for (float v : {99.2f, 99.6f, 100.0f}) slider->SetValue(v);
        armed = false;
    }
};

class SceneLoadingTest : public GameFlowTest {
protected:
    SceneLoadingTest() {
        // The callback captures this fixture, so the id is kept for the destructor to unregister
        // it before the list it writes to is gone.
        loadListener_ = SceneManager::AddSceneLoaded([this](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });
    }
    ~SceneLoadingTest() override { SceneManager::RemoveSceneLoaded(loadListener_); }

    static void MenuScene(Scene&) { GameObject::Create("MenuRoot"); }
    // The builder runs later, when the scene loads, so it holds its own copy of the name instead
    // of a reference to the argument. Scene "A" gets a root object called "ARoot".
    static SceneDefinition Empty(const std::string& name) {
        return {name, [name](Scene&) { GameObject::Create(name + "Root"); }};
    }
    int LoadCount(const std::string& name) const {
        int n = 0;
        for (auto& s : loaded) n += s == name;
        return n;
    }
    std::vector<std::string> loaded;

private:
    int loadListener_ = 0;
};

}  // namespace

TEST_F(SceneLoadingTest, SplashBarCountsUpAndOpensTheMenuOnceAt99) {
    Ref<SplashLoading> splash;
    Ref<Text> text;
    Ref<SliderPoker> poker;
    E().SetBuildList({{"_splash",
                       [&](Scene&) {
                           auto* go = GameObject::Create("Splash");
                           auto* slider = go->AddComponent<Slider>();
                           slider->SetMaxValue(100);
                           text = go->AddComponent<Text>();
                           splash = go->AddComponent<SplashLoading>();
                           splash->loadingSlider = slider;
                           splash->percentageTxt = text;
                           splash->loadingTime = 2;
                           poker = go->AddComponent<SliderPoker>();
                           poker->slider = slider;
                       }},
                      {"_main_menu", MenuScene}});
    SceneManager::LoadScene(0);
    Step();
    EXPECT_EQ(text->text(), "0%");
    // One of the two seconds of loadingTime gives 1 / 2 = 50%, well short of the 99 that opens the
    // menu.
    Advance(1);
    EXPECT_EQ(text->text(), "50%");
    EXPECT_EQ(LoadCount("_main_menu"), 0);
    poker->armed = true;  // three values of 99 or more in one frame
    Step();
    Step();
    EXPECT_EQ(LoadCount("_main_menu"), 1);
    EXPECT_FALSE(splash);  // the splash scene was replaced
    // By now more than the full two seconds have passed since the splash opened, so a bar still
    // running to its natural end would have caused a second load.
    Advance(2);
    EXPECT_EQ(LoadCount("_main_menu"), 1);
}

TEST_F(SceneLoadingTest, SplashPanelRunsOnRealTimeAndSwitchesAtTheLaterOfBarAndLoad) {
    struct Case {
        const char* name;
        double dt;  // real seconds per frame; the load takes 4 frames
    };
    // At 1/60 s the four load frames take about 0.07 s, so the one-second bar decides. At 0.5 s
    // the bar needs two frames but the load needs four, about 2 s, so the load decides.
    for (Case c : {Case{"bar is the later", 1.0 / 60}, Case{"load is the later", 0.5}}) {
        SCOPED_TRACE(c.name);
        RestartEngine();
        loaded.clear();
        // The exact count of one below relies on the restart having dropped the fixture's earlier
        // listener; two live listeners would record every load twice.
        SceneManager::AddSceneLoaded([this](Scene& s, LoadSceneMode) { loaded.push_back(s.name()); });
        Ref<Image> fill;
        Ref<Text> text;
        Ref<GameObject> panelObj;
        E().SetBuildList({{"_splash",
                           [&](Scene&) {
                               auto* go = GameObject::Create("Loading");
                               panelObj = GameObject::Create("Panel");
                               fill = panelObj->AddComponent<Image>();
                               text = panelObj->AddComponent<Text>();
                               auto* p = go->AddComponent<LoadingPanel>();
                               p->isSplashScene = true;
                               p->panel = panelObj.get();
                               p->fillImage = fill;
                               p->percentageTxt = text;
                               p->loadingTime = 1;
                           }},
                          {"_main_menu", MenuScene}});
        // With scaled time standing still, a bar that counted scaled seconds would never fill and
        // the loop would run into its frame cap.
        Time::SetTimeScale(0);
        SceneManager::LoadScene(0);
        float lastFill = 0;
        std::string lastText;
        int frames = 0;
        double real = 0;
        while (LoadCount("_main_menu") == 0 && frames < 400) {
            // Sampled before each step, because the step that opens the menu destroys the image
            // and text. What remains is the last state the player saw.
            if (fill) {
                lastFill = fill->fillAmount();
                lastText = text->text();
            }
            Step(c.dt);
            real += c.dt;
            ++frames;
        }
        EXPECT_EQ(LoadCount("_main_menu"), 1);
        EXPECT_FALSE(panelObj);       // gone with the splash
        // The tolerance absorbs rounding from adding 1/60 sixty times.
        EXPECT_GE(real, 1.0 - 1e-6);  // the bar ran its full second of real time
        EXPECT_GE(frames, 4);         // and the load had its frames
        // Allows six frames beyond the bar's second: 1.1 s in the first case, 4 s in the second.
        EXPECT_LT(real, 1.0 + 2 * c.dt + 4 * c.dt);
        EXPECT_FLOAT_EQ(lastFill, 1);
        EXPECT_EQ(lastText, "100%");
        EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
    }
}

TEST_F(SceneLoadingTest, PanelRaisedByTheNoticeShowsAndLoadsTheScene) {
    Ref<GameObject> panelObj;
    E().SetBuildList({{"Menu",
                       [&](Scene&) {
                           auto* go = GameObject::Create("Loading");
                           panelObj = GameObject::Create("Panel");
                           auto* p = go->AddComponent<LoadingPanel>();
                           p->panel = panelObj.get();
                       }},
                      Empty("BarEnvironment")});
    SceneManager::LoadScene(0);
    Step();
    EXPECT_FALSE(panelObj->activeSelf());  // hidden on wake
    // The panel must react inside this call, since its visibility is checked before another frame
    // runs.
    LoadingPanel::OnLoading().Invoke(SceneToLoad::BarEnvironment);
    EXPECT_TRUE(panelObj->activeSelf());
    Advance(1.2);
    EXPECT_EQ(LoadCount("BarEnvironment"), 1);
    EXPECT_FALSE(LoadingPanel::OnLoading().HasListeners());  // the destroyed panel left the notice
}

TEST_F(SceneLoadingTest, SecondRequestWhileLoadingNeitherStacksLoadsNorHangs) {
    E().SetBuildList({{"Menu", [&](Scene&) { GameObject::Create("Loading")->AddComponent<LoadingPanel>(); }},
                      Empty("BarEnvironment"),
                      Empty("_GamePlayBird")});
    SceneManager::LoadScene(0);
    Step();
    LoadingPanel::OnLoading().Invoke(SceneToLoad::BarEnvironment);
    // One frame lets the first load get under way, so the next two requests arrive while it is
    // pending.
    Step();
    LoadingPanel::OnLoading().Invoke(SceneToLoad::BarEnvironment);  // same target: the bar restarts
    LoadingPanel::OnLoading().Invoke(SceneToLoad::_GamePlayBird);   // another one: refused, said so
    Advance(1.5);
    EXPECT_EQ(LoadCount("BarEnvironment"), 1);
    EXPECT_EQ(LoadCount("_GamePlayBird"), 0);
    EXPECT_EQ(log->Count(LogType::Warning, "the request for _GamePlayBird is ignored"), 1);
}

class LoadingScriptTest : public SceneLoadingTest {
protected:
    // Has to run first in each test here, as it fills the members below. List positions matter:
    // the menu is 0 and "GamePlay" is 3, which the tests by index rely on.
    void OpenMenu() {
        E().SetBuildList({{"_main_menu",
                           [this](Scene&) {
                               auto* go = GameObject::Create("Loader");
                               panel = GameObject::Create("LoadPanel");
                               slider = go->AddComponent<Slider>();
                               text = go->AddComponent<Text>();
                               auto* l = go->AddComponent<LoadingScript>();
                               l->loadPanel = panel.get();
                               l->loadingSlider = slider;
                               l->percentageTxt = text;
                           }},
                          Empty("A"),
                          Empty("B"),
                          Empty("GamePlay")});
        SceneManager::LoadScene(0);
        Step();
        loader = LoadingScript::Instance();
        ASSERT_NE(loader, nullptr);
    }
    Ref<GameObject> panel;
    Ref<Slider> slider;
    Ref<Text> text;
    // A plain pointer into the menu scene, unlike the references above: it must not be used once a
    // load has replaced the menu.
    LoadingScript* loader = nullptr;
};

TEST_F(LoadingScriptTest, SecondAdditiveLoadReplacesTheFirstAndKeepsTheCompletionAction) {
    OpenMenu();
    int completions = 0;
    loader->LoadScene("A", true, [&] { ++completions; });
    EXPECT_TRUE(panel->activeSelf());
    Advance(3);
    EXPECT_NE(SceneManager::GetSceneByName("A"), nullptr);
    EXPECT_EQ(loader->currentAdditiveSceneName(), "A");
    EXPECT_FALSE(panel->activeSelf());  // hidden by the loading UI update
    // The exact number of calls is left open, so the second load is measured against this count
    // instead of a fixed value.
    int afterA = completions;
    EXPECT_GE(afterA, 1);

    // Passing no action must leave the stored one in place; the counter it captures by reference
    // lives until the test ends.
    loader->LoadScene("B", true, nullptr);
    Advance(3);
    EXPECT_EQ(SceneManager::GetSceneByName("A"), nullptr);
    EXPECT_NE(SceneManager::GetSceneByName("B"), nullptr);
    EXPECT_NE(SceneManager::GetSceneByName("_main_menu"), nullptr);
    EXPECT_EQ(loader->currentAdditiveSceneName(), "B");
    EXPECT_GT(completions, afterA);  // the action of the first request ran for the second
}

TEST_F(LoadingScriptTest, BarRunsTenSecondsAndShowsWholePercent) {
    OpenMenu();
    loader->LoadScene("A", true, nullptr);
    Advance(5);
    // The bar gains 10 per second, so half a unit allows 0.05 s, or three frames at 60 per second.
    EXPECT_NEAR(slider->value(), 50, 0.5);
    // Expects rounding, not truncation: a value of 49.6 must read "50%".
    EXPECT_EQ(text->text(), std::to_string(static_cast<int>(std::lround(slider->value()))) + "%");
    Advance(6);
    EXPECT_FLOAT_EQ(slider->value(), 100);
    EXPECT_EQ(text->text(), "100%");
}

TEST_F(LoadingScriptTest, LoadsThatCannotStartAreLoggedByIndexAndName) {
    ExpectLog(LogType::Error, "couldn't be loaded because");
    ExpectLog(LogType::Error, "Failed to load scene: ");
    OpenMenu();
    // The build list has four entries, so valid indices end at 3.
    loader->LoadScene(7);
    Step();
    Step();
    loader->LoadScene("Nope", true, nullptr);
    Step();
    EXPECT_EQ(log->Count(LogType::Error, "Failed to load scene: 7"), 1) << log->Dump();
    EXPECT_EQ(log->Count(LogType::Error, "Failed to load scene: Nope"), 1);
    EXPECT_TRUE(panel->activeSelf());  // the panel stays up after a failed start
}

TEST_F(LoadingScriptTest, LoadByIndexReplacesTheMenu) {
    OpenMenu();
    loader->LoadScene(3);
    Advance(2);
    EXPECT_EQ(LoadCount("GamePlay"), 1);
    EXPECT_EQ(SceneManager::GetSceneByName("_main_menu"), nullptr);
    // The loader went with the menu, and the static instance must not keep pointing at it.
    EXPECT_EQ(LoadingScript::Instance(), nullptr);
}

class RandomLoadingImageTest : public GameFlowTest {
protected:
    RandomLoadingImage* Make(std::vector<std::string> sprites) {
        // Stays open until the function returns, so the references and the picture list are filled
        // in before the scope closes.
        ConstructionScope scope;
        auto* go = GameObject::Create("Pictures");
        image = go->AddComponent<Image>();
        group = go->AddComponent<CanvasGroup>();
        auto* r = go->AddComponent<RandomLoadingImage>();
        r->loadingImage = image;
        r->canvasGroup = group;
        r->loadingSprites = std::move(sprites);
        return r;
    }
    Ref<Image> image;
    Ref<CanvasGroup> group;
};

TEST_F(RandomLoadingImageTest, OnePictureFadesInStaysFadesOutAndComesBack) {
    Make({"pic0"});
    Step(0.1);
    Advance(0.5, 0.1);
    // About 0.6 s into a one-second fade; the tolerance covers one 0.1 s frame either way.
    EXPECT_NEAR(group->alpha(), 0.6f, 0.11f);  // fading in over 1 s
    EXPECT_EQ(image->sprite, "pic0");
    Advance(1.5, 0.1);
    EXPECT_FLOAT_EQ(group->alpha(), 1);  // displayed for 2 s
    Advance(1.5, 0.1);
    EXPECT_LT(group->alpha(), 1);  // fading out
    Advance(0.3, 0.1);
    // With a single picture the name would look the same after a repeat. Clearing it late in the
    // fade-out, about 3.9 s in, means only a fresh assignment can bring "pic0" back.
    image->sprite.clear();
    Advance(0.5, 0.1);
    EXPECT_EQ(image->sprite, "pic0");  // shown again
    EXPECT_GT(group->alpha(), 0);
}

TEST_F(RandomLoadingImageTest, PicturesComeFromTheList) {
    Make({"a", "b", "c"});
    std::vector<std::string> seen;
    for (int i = 0; i < 40; ++i) {
        // Slightly longer than one round of fade-in, display and fade-out, so each sample should
        // land on a newly chosen picture.
        Advance(4.1, 0.1);
        seen.push_back(image->sprite);
    }
    for (auto& s : seen) EXPECT_TRUE(s == "a" || s == "b" || s == "c") << s;
    EXPECT_GT(std::count(seen.begin(), seen.end(), "a"), 0);
    // Finding the last entry as well as the first shows that the choice spans the whole list. With
    // even picks, 40 samples miss a given picture with a chance of (2/3)^40, below one in a
    // million.
    EXPECT_GT(std::count(seen.begin(), seen.end(), "c"), 0);
}

TEST_F(RandomLoadingImageTest, EmptyListWarnsOnceAndStops) {
    Make({});
    // Long enough for two full rounds, so a warning repeated per round would push the count above
    // one.
    Advance(10, 0.1);
    EXPECT_EQ(log->Count(LogType::Warning, "no loading pictures"), 1);
    // The routine must have ended, not merely be waiting for pictures to appear.
    EXPECT_EQ(E().routineCount(), 0u);
}
