// The attribution component through the game's own start: it comes up with the splash, outlives
// the splash's replacement by the menu (about 3 s in) and starts the timed event "app_start" one
// frame plus 3 s after it started; opening the splash again neither adds a second one nor starts
// the service twice.
#include <gtest/gtest.h>

#include "analytics/SolarScript.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceTestSupport.h"

using namespace engine;
using BrimCode::SolarEnginAnalytic::SolarScript;

namespace {

class SplashAttributionTest : public testing_support::EngineTest {
protected:
    SplashAttributionTest() {
        E().SetBuildList(scenes::GameBuildList());
        remoteValues.ConfigureHub(E());
    }
    static std::string ActiveScene() {
        return Engine::Current().activeScene() ? Engine::Current().activeScene()->name() : "";
    }
    static std::size_t Calls(const char* call) {
        return sdk::ServiceHub::Get().analytics().Find("solarengine", call).size();
    }
    testing_support::ConfigFolderRemoteValues remoteValues;
};

TEST_F(SplashAttributionTest, ALaunchThroughTheSplashStartsTheAppStartTimer) {
    SceneManager::LoadScene(0);
    Step();
    const double started = Time::time();
    for (int i = 0; i < 60 * 10 && ActiveScene() != "_main_menu"; ++i) Step();
    ASSERT_EQ(ActiveScene(), "_main_menu");
    EXPECT_LT(Time::time() - started, 3.05) << "the splash is replaced before the timer is due";
    EXPECT_EQ(Calls("event_start"), 0u);
    ASSERT_NE(FindObjectOfType<SolarScript>(), nullptr) << "the component outlives the splash";

    Advance(started + 3.2 - Time::time());
    auto timers = sdk::ServiceHub::Get().analytics().Find("solarengine", "event_start");
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_EQ(timers[0].name, "app_start");
    EXPECT_EQ(Calls("initialize"), 1u);

    // The splash once more: still one component, and the service is not started again.
    SceneManager::LoadScene(0);
    Advance(4.0);
    EXPECT_EQ(FindObjectsOfType<SolarScript>().size(), 1u);
    EXPECT_EQ(Calls("initialize"), 1u);
    EXPECT_EQ(Calls("event_start"), 1u);
}

}  // namespace
