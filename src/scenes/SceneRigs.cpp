#include "scenes/SceneRigs.h"

#include "ads/AdCallController.h"
#include "ads/AdmobManager.h"
#include "ads/AdsStaticVariable.h"
#include "ads/AppOpenAdLauncher.h"
#include "ads/AppOpenAfterInter.h"
#include "ads/LoadingAdScreen.h"
#include "ads/MaxAdsManager.h"
#include "ads/UmpManager.h"
#include "game_flow/ClipsContainer.h"
#include "game_flow/SoundLibrary.h"
#include "game_flow/SoundManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScreenSlots.h"
#include "platform/ui/Text.h"
#include "scenes/UiKit.h"
#include "services/InternetChecker.h"

namespace scenes {

using namespace engine;

namespace {

AudioSource* Source(GameObject* parent, const std::string& name, bool loop) {
    auto* s = Child(parent, name)->AddComponent<AudioSource>();
    s->loop = loop;
    s->playOnAwake = false;
    return s;
}

}  // namespace

void MakeMenuCamera() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 2.2f, 0});
    cam->transform().SetEulerAngles({14, 0, 0});
}

void ReserveBannerSlots() {
    ScreenSlot small;
    small.name = "SmallBanner";
    small.anchor = {0.5f, 1};
    small.size = {0, 100};  // 50 dp at two canvas units a dp
    ScreenSlots::Reserve(std::move(small));
}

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
    clips->_Hurt = SoundLibrary::Make(GameSound::Punch);
    clips->_miniGameComplete = SoundLibrary::Make(GameSound::Complete);
    return rig;
}

// The loading-ad screen: each of its panels is a canvas of its own under the screen's object, so
// that it is drawn only while it is shown.
void MakeLoadingAdScreen() {
    GameObject* root = GameObject::Create("LoadingAdScreen");
    auto* screen = root->AddComponent<LoadingAdScreen>();
    auto panel = [root](const std::string& name, int order) {
        GameObject* go = MakeCanvas(name, order);
        go->transform().SetParent(&root->transform(), false);
        go->SetActive(false);
        return go;
    };
    // The overlay in front of an ad covers the whole screen, the game and its banners with it.
    GameObject* overlay = panel("BeforeShowAdPanel", 900);
    Look(overlay, {0.03f, 0.04f, 0.07f, 0.96f});
    screen->beforeShowAdPanel = overlay;
    screen->showTxt = MakeText(overlay, "ShowText", " SHOWING AD ", 90);
    screen->showTxt->color = Palette::kText;
    Place(&MakeText(overlay, "ShowHintText", "The game goes on right after it", 44)->gameObject(), Anchor::Center,
          {0, -110}, {1400, 80});
    // The notice that a rewarded ad cannot be shown now: a card in the middle of the screen.
    GameObject* notice = panel("AdNotAvailableNotice", 901);
    GameObject* noticeCard = MakePanel(notice, "NoticeCard");
    Place(noticeCard, Anchor::Center, {0, 0}, {1100, 200});
    Look(noticeCard, Palette::kPanel, 36);
    MakeText(noticeCard, "NoticeText", " NO AD AVAILABLE RIGHT NOW ", 52)->color = Palette::kText;
    screen->noInternetOnRewardClick = notice;
    // The device's own "no network": a slim card low in the middle of the screen, clear of the
    // thumbs' controls, the menu's rows and the connection check's card above, so the two never
    // lie on each other; what is around it still takes taps.
    GameObject* popup = panel("NoInternetPopup", 902);
    GameObject* popupCard = MakePanel(popup, "NoInternetPopupCard");
    Place(popupCard, Anchor::Bottom, {0, 145}, {900, 90});
    Look(popupCard, Palette::kPanel, 30);
    Place(&MakeText(popupCard, "NoInternetText", " NO INTERNET CONNECTION ", 40)->gameObject(), Anchor::Left, {30, 0},
          {640, 70});
    Button* ok = MakeButton(popupCard, "NoInternetOkButton", "OK");
    Place(&ok->gameObject(), Anchor::Right, {-14, 0}, {180, 68});
    ok->onClick.AddListener(screen, &LoadingAdScreen::HideNoInternetPopup);
    screen->noInternetPopup = popup;
    GameObject* test = panel("MaxTestCanvas", 903);
    Button* debugger = MakeButton(test, "MaxTestButton", "MEDIATION DEBUGGER");
    debugger->onClick.AddListener(screen, &LoadingAdScreen::ApplovineMax_EnableDebugger);
    screen->maxTestEnableBtn = test;
}

GameObject* MakeInternetChecker() {
    GameObject* host = GameObject::Create("InternetChecker");
    auto* checker = host->AddComponent<InternetChecker>();
    // A slim card in the upper part of the screen, below the play screen's top row and its
    // mission lines and above the menu's PLAY: it says what is wrong and offers its button, and
    // leaves the rest of the screen to the game, which plays on offline (only the ads and the
    // remote values need the connection).
    GameObject* canvas = MakeCanvas("NoInternetCanvas", 800);
    GameObject* panel = MakePanel(canvas, "NoInternetPanel", false);
    Place(panel, Anchor::Top, {0, -225}, {1100, 100});
    GameObject* card = MakePanel(panel, "NoInternetCard");
    Look(card, Palette::kPanel, 40);
    Text* text = MakeText(card, "NoInternetPanelText", " NO INTERNET CONNECTION ", 46);
    Place(&text->gameObject(), Anchor::Left, {30, 0}, {760, 80});
    Button* retry = MakeButton(card, "RetryButton", "RETRY");
    Place(&retry->gameObject(), Anchor::Right, {-16, 0}, {260, 76});
    checker->noInternetPanel = panel;
    checker->retryButton = retry;
    checker->checkSwitch = [] { return BrimCode::AdsManager::AdsStaticVariable::InternetCheckPopup(); };
    return host;
}

// The ad facade with the templates of the two network managers (made when the facade wakes,
// unless its master block is on), the consent step, and the loading-ad screen.
void MakeAdServices() {
    using namespace BrimCode::AdsManager;
    auto* facade = GameObject::Create("AdCallController")->AddComponent<AdCallController>();
    facade->androidAdmobManagerPrefab = [] {
        GameObject* go = GameObject::Create("AdmobManager");
        go->AddComponent<AdmobManager>();
        return go;
    };
    facade->androidMaxManagerPrefab = [] {
        GameObject* go = GameObject::Create("MaxAdsManager");
        go->AddComponent<MaxAdsManager>();
        return go;
    };
    GameObject::Create("UmpManager")->AddComponent<UmpManager>();
    // The two app-open placements: on return to the game, and after a mediated interstitial.
    GameObject::Create("AppOpenAdLauncher")->AddComponent<AppOpenAdLauncher>();
    GameObject::Create("AppOpenAfterInter")->AddComponent<AppOpenAfterInter>();
    MakeLoadingAdScreen();
}
}  // namespace scenes
