/*
 * Assembles the start scene in two stages: first the objects that serve the rest of the run, then
 * the loading canvas. The ad services are made ahead of the analytics components, and the camera,
 * sound rig and banner slots follow. The UiKit builders return components, which are moved into
 * place through their game objects; the bar and the percentage text then go to SplashLoading by
 * pointer.
 */
#include "scenes/SplashScene.h"

#include "analytics/BrimAnalyticsEventManager.h"
#include "analytics/GameAnalyticsEvents.h"
#include "analytics/SolarScript.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "game_flow/SplashLoading.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/SceneRigs.h"
#include "scenes/UiKit.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"
#include "services/EnableDisableDebugsLogs.h"

namespace scenes {

using namespace engine;

void BuildSplash(Scene&) {
    // Services that live for the whole run come up with the first scene.
    PlayerPrefsHolder::Instance();
    BrimCode::MethodDispatcher::MainThreadDispatcher::Instance();
    GameObject::Create("EnableDisableDebugsLogs")->AddComponent<EnableDisableDebugsLogs>();
    // The ad facade starts the remote switches and the networks; the analytics and attribution
    // components report from then on.
    MakeAdServices();
    GameObject::Create("GameAnalyticsEvents")->AddComponent<GameAnalyticsEvents>();
    GameObject::Create("BrimAnalyticsEventManager")->AddComponent<BrimCode::Analytics::BrimAnalyticsEventManager>();
    GameObject::Create("SolarScript")->AddComponent<BrimCode::SolarEnginAnalytic::SolarScript>();
    MakeMenuCamera();
    MakeSoundRig();
    ReserveBannerSlots();

    GameObject* canvas = MakeCanvas("SplashCanvas");
    Look(canvas, Palette::kBackdrop);
    Text* title = MakeText(canvas, "Title", "MISCHIEF", 180);
    title->color = Palette::kAccent;
    Place(&title->gameObject(), Anchor::Center, {0, 120}, {1600, 260});
    Slider* bar = MakeSlider(canvas, "LoadingSlider", 0, 100, 0);
    // Display only: the bar shows progress and the player must not drag it.
    bar->interactable = false;
    // Anchored and pivoted at the bottom edge, the bar spans y 220 to 256; the percentage text
    // starts at 270, so 14 units stay free between them.
    Place(&bar->gameObject(), Anchor::Bottom, {0, 220}, {1100, 36});
    Text* pct = MakeText(canvas, "PercentageText", "0%", 44);
    Place(&pct->gameObject(), Anchor::Bottom, {0, 270}, {400, 70});
    auto* splash = canvas->AddComponent<SplashLoading>();
    splash->loadingSlider = bar;
    splash->percentageTxt = pct;
    splash->loadingTime = 3.0f;
    splash->loadingSceneIndex = 1;
}
}  // namespace scenes
