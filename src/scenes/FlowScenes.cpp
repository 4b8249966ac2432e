/*
 * Builds the splash and the main menu out of code: cameras, sound rig, canvases, panels and the
 * callbacks between them. The splash brings up the long-lived services first and then hands its
 * bar to SplashLoading, which is given scene index 1, the main menu. In the menu, play, settings
 * and back work by hiding one panel and showing another under a single canvas, and PLAY passes
 * control to the LoadingScript on the loading panel. Saved cash reaches the menu's label through a
 * static event.
 */
#include "scenes/FlowScenes.h"

#include "ads/AdCallController.h"
#include "analytics/BrimAnalyticsEventManager.h"
#include "analytics/GameAnalyticsEvents.h"
#include "analytics/SolarScript.h"
#include "game_flow/ClipsContainer.h"
#include "game_flow/GameConstants.h"
#include "game_flow/GameSettingsHandler.h"
#include "game_flow/LoadingScript.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "game_flow/SoundLibrary.h"
#include "game_flow/SoundManager.h"
#include "game_flow/SplashLoading.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"
#include "services/BRIM_MethodDispatcher/MainThreadDispatcher.h"
#include "services/EnableDisableDebugsLogs.h"

namespace scenes {

using namespace engine;

namespace {
// Each source gets a child object of its own, so that loop and volume can differ between music,
// alert and effects. Nothing sounds until it is played, since playOnAwake is off.
AudioSource* Source(GameObject* parent, const std::string& name, bool loop) {
    auto* s = Child(parent, name)->AddComponent<AudioSource>();
    s->loop = loop;
    s->playOnAwake = false;
    return s;
}

// The "MainCamera" tag marks it as the scene's main camera for code that looks the camera up that
// way.
void MakeMenuCamera() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
}
}  // namespace

// The music clip is handed to the manager and not to its source, while the alert clip sits on the
// alert source itself. Effects share one source that does not loop, so the manager holds the click
// clip and ClipsContainer the rest.
GameObject* MakeSoundRig() {
    GameObject* rig = GameObject::Create("SoundManager");
    auto* sm = rig->AddComponent<SoundManager>();
    sm->gameBgMusic = Source(rig, "Music", true);
    sm->gameBgClip = SoundLibrary::Make(GameSound::Music);
    sm->playerAlertSprintSound = Source(rig, "Alert", true);
    sm->playerAlertSprintSound->clip = SoundLibrary::Make(GameSound::Alert);
    sm->sfxSoundSource = Source(rig, "Sfx", false);
    sm->clickAudioClip = SoundLibrary::Make(GameSound::Click);
    auto* clips = rig->AddComponent<ClipsContainer>();
    clips->_pickup = SoundLibrary::Make(GameSound::Pickup);
    clips->_drop = SoundLibrary::Make(GameSound::Drop);
    clips->_throwPickable = SoundLibrary::Make(GameSound::Throw);
    clips->_punch = SoundLibrary::Make(GameSound::Punch);
    clips->_jump = SoundLibrary::Make(GameSound::Jump);
    clips->_death = SoundLibrary::Make(GameSound::Death);
    clips->_glassBrake = SoundLibrary::Make(GameSound::Glass);
    // Being hurt uses the same sound as a punch.
    clips->_Hurt = SoundLibrary::Make(GameSound::Punch);
    return rig;
}

// Order counts here: the saved preferences and the main-thread dispatcher are touched first, then
// the log switch, and only then the ad and analytics components, so that those find the basics in
// place.
void BuildSplash(Scene&) {
    // Services that live for the whole run come up with the first scene.
    PlayerPrefsHolder::Instance();
    BrimCode::MethodDispatcher::MainThreadDispatcher::Instance();
    GameObject::Create("EnableDisableDebugsLogs")->AddComponent<EnableDisableDebugsLogs>();
    // The ad facade starts the remote switches and the networks; the analytics and attribution
    // components report from then on.
    GameObject::Create("AdCallController")->AddComponent<BrimCode::AdsManager::AdCallController>();
    GameObject::Create("GameAnalyticsEvents")->AddComponent<GameAnalyticsEvents>();
    GameObject::Create("BrimAnalyticsEventManager")->AddComponent<BrimCode::Analytics::BrimAnalyticsEventManager>();
    GameObject::Create("SolarScript")->AddComponent<BrimCode::SolarEnginAnalytic::SolarScript>();
    MakeMenuCamera();
    MakeSoundRig();

    GameObject* canvas = MakeCanvas("SplashCanvas");
    MakeText(canvas, "Title", "MISCHIEF");
    Slider* bar = MakeSlider(canvas, "LoadingSlider", 0, 100, 0);
    // The bar only shows progress; the player cannot drag it.
    bar->interactable = false;
    Text* pct = MakeText(canvas, "PercentageText", "0%");
    auto* splash = canvas->AddComponent<SplashLoading>();
    splash->loadingSlider = bar;
    splash->percentageTxt = pct;
    splash->loadingTime = 3.0f;
    // This is the position of the main menu in GameBuildList; reordering that list means changing
    // this number too.
    splash->loadingSceneIndex = 1;
}

// The settings and loading panels are made hidden and are siblings of the menu panel, so hiding
// the menu does not hide them. Callbacks capture the panel pointers by value, because they run
// long after this function has returned.
void BuildMainMenu(Scene&) {
    MakeMenuCamera();
    MakeSoundRig();
    GameObject* canvas = MakeCanvas("MainMenuCanvas");
    GameObject* menu = MakePanel(canvas, "MainMenu");
    MakeText(menu, "Title", "MISCHIEF");
    Text* cash = MakeText(menu, "CashText", "");
    GameObject* settings = MakePanel(canvas, "SettingsPanel", false);
    GameObject* loading = MakePanel(canvas, "LoadingPanel", false);

    MakeButton(menu, "PlayButton", "PLAY", [menu, loading] {
        SoundManager::PlayBtnClick();
        menu->SetActive(false);
        // The LoadingScript sits on this panel, which starts hidden, so the panel is activated
        // before the instance is asked for.
        loading->SetActive(true);
        if (LoadingScript* l = LoadingScript::Instance()) l->LoadScene(GameConstants::GamePlaySceneIndex);
    });
    MakeButton(menu, "SettingsButton", "SETTINGS", [menu, settings] {
        SoundManager::PlayBtnClick();
        menu->SetActive(false);
        settings->SetActive(true);
    });
    MakeButton(menu, "QuitButton", "QUIT", [] { Engine::Current().Quit(); });

    // Settings: the handler binds its own reactions; the scene wires the widgets to it.
    auto* gs = settings->AddComponent<GameSettingsHandler>();
    Button* on = MakeButton(settings, "SoundOnButton", "SOUND: ON");
    Button* off = MakeButton(settings, "SoundOffButton", "SOUND: OFF");
    // Both buttons call the same toggle. The handler gets the two button objects as well, so it
    // can tell which is which.
    on->onClick.AddListener(gs, &GameSettingsHandler::GameSoundToggle);
    off->onClick.AddListener(gs, &GameSettingsHandler::GameSoundToggle);
    gs->soundOnBtn = &on->gameObject();
    gs->soundOffBtn = &off->gameObject();
    Slider* sound = MakeSlider(settings, "SoundVolume", 0, 1, 1);
    // Music tops out at 0.7 and starts at 0.5, while the effects slider covers the full 0 to 1 and
    // starts at 1.
    Slider* music = MakeSlider(settings, "MusicVolume", 0, 0.7f, 0.5f);
    // The new value is ignored as an argument: the handler is given the slider itself.
    sound->onValueChanged.AddListener([gs, sound](float) { gs->SetGameSoundVolume(sound); });
    music->onValueChanged.AddListener([gs, music](float) { gs->SetGameMusicVolume(music); });
    gs->soundVolumeSlider = sound;
    gs->musicVolumeSlider = music;
    const char* qualities[] = {"Low", "Med", "High"};
    for (int i = 0; i < 3; ++i) {
        // A copy for the callback to keep, since the loop variable is gone by the time the button
        // is pressed.
        std::string q = qualities[i];
        Button* b = MakeButton(settings, "Quality" + q, "QUALITY: " + q, [gs, q] { gs->SetGameQuality(q); });
        // The slots follow the order of the names: 0 is Low, 1 Med and 2 High. The handler must
        // use the same order.
        gs->graphicsSelectedObj[static_cast<std::size_t>(i)] = Child(&b->gameObject(), "Selected");
    }
    MakeButton(settings, "BackButton", "BACK", [menu, settings] {
        SoundManager::PlayBtnClick();
        settings->SetActive(false);
        menu->SetActive(true);
    });

    auto* loader = loading->AddComponent<LoadingScript>();
    loader->loadPanel = loading;
    loader->loadingSlider = MakeSlider(loading, "LoadingSlider", 0, 100, 0);
    loader->loadingSlider->interactable = false;
    loader->percentageTxt = MakeText(loading, "PercentageText", "0%");

    // The balance shown follows the saved cash.
    struct CashLabel : MonoBehaviour {
        Ref<Text> label;
        int id = 0;
        void Start() override {
            // The first text comes from the saved balance, as the event reports only later
            // changes.
            if (label) label->SetText("CASH " + std::to_string(PlayerPrefsHolder::Cash()));
            id = PlayerPrefsHolder::OnCashUpdate.AddListener([this](int c) {
                if (label) label->SetText("CASH " + std::to_string(c));
            });
        }
        // The event is static and outlives the scene, and its listener captures this label; left
        // registered, it would run on a destroyed object.
        void OnDestroy() override { PlayerPrefsHolder::OnCashUpdate.RemoveListener(id); }
    };
    // The label object carries the component, so the listener goes away together with the text it
    // updates.
    cash->gameObject().AddComponent<CashLabel>()->label = cash;
}

}  // namespace scenes
