#include <algorithm>
#include <vector>

#include "ads/EnableDisableAdLabel.h"
#include "ads/EnableDisableRewardedBtn.h"
#include "ads/ShowHideRectBanner.h"
#include "ads/ShowHideSmallBanner.h"
#include "ads/ad_break/AdBreakManager.h"
#include "game_flow/GameConstants.h"
#include "game_flow/SoundManager.h"
#include "gameplay/HideWhilePanelsOpen.h"
#include "gameplay/HitFeedback.h"
#include "gameplay/OtherUIManager.h"
#include "platform/character/CharacterInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSlots.h"
#include "platform/ui/Text.h"
#include "scenes/PlaySceneParts.h"
#include "scenes/UiKit.h"

using engine::GameObject;
using engine::Vector3;

namespace scenes {

namespace {

// Play-screen buttons are bound by the components that own them, after the scene is built.
GameObject* Button(GameObject* parent, const std::string& name, const std::string& label) {
    return &MakeButton(parent, name, label)->gameObject();
}

}  // namespace

PlayScreen MakePlayScreen() {
    using scenes::Anchor;
    PlayScreen s;
    s.canvas = MakeCanvas("PlayCanvas");
    // The on-foot controls, hidden while the player drives; the car controls carry the driving input.
    s.footControls = MakePanel(s.canvas, "FootControls");
    s.carControls = MakePanel(s.canvas, "CarControls");
    s.carInput = s.carControls->AddComponent<engine::CharacterInput>();
    // What hit the player: a flash over the view, under every control, and a line under the timer.
    {
        GameObject* host = MakePanel(s.canvas, "HitFeedback");
        s.hits = host->AddComponent<HitFeedback>();
        GameObject* flash = MakePanel(host, "HitFlash", false);
        s.hits->flash = Look(flash, {0.9f, 0.08f, 0.05f, 0});
        s.hits->flash->raycastTarget = false;
        auto line = [host](const char* name, const char* text) {
            GameObject* card = Child(host, name);
            Place(card, Anchor::Top, {0, -300}, {1100, 110});
            Look(card, {0.1f, 0.02f, 0.02f, 0.8f}, 30)->raycastTarget = false;
            MakeText(card, "Line", text, 60)->color = {1, 0.85f, 0.3f, 1};
            card->SetActive(false);
            return card;
        };
        s.hits->kickLine = line("KickText", "THE OLD MAN KICKED YOU!");
        s.hits->biteLine = line("BiteText", "THE CAT BIT YOU!");
    }
    // A break's flash: warm and brief, under every control too.
    s.feedbackFlash = MakePanel(s.canvas, "FeedbackFlash", false);
    Look(s.feedbackFlash, {1, 0.9f, 0.6f, 0})->raycastTarget = false;
    // The hand's buttons sit under the right thumb, round and large.
    auto round = [](GameObject* parent, const std::string& name, const std::string& label, const engine::Color& colour,
                    const engine::Vector2& at, float size) {
        GameObject* b = &MakeButton(parent, name, label, {}, colour)->gameObject();
        Place(b, Anchor::BottomRight, at, {size, size});
        b->GetComponent<engine::Image>()->cornerRadius = size * 0.5f;
        b->GetComponentInChildren<engine::Text>(true)->fontSize = 38;
        return b;
    };
    s.grabButton = round(s.footControls, "GrabButton", "GRAB", Palette::kPlay, {-80, 80}, 220);
    s.leaveButton = round(s.footControls, "LeaveButton", "LEAVE", Palette::kButton, {-80, 330}, 180);
    s.throwButton = round(s.footControls, "ThrowButton", "THROW", Palette::kDanger, {-330, 80}, 180);
    s.enterCarButton = round(s.footControls, "EnterCarButton", "ENTER CAR", Palette::kAccent, {-330, 330}, 180);
    // Out of the car where the grab button is on foot.
    s.exitCarButton = round(s.canvas, "ExitCarButton", "EXIT CAR", Palette::kAccent, {-80, 80}, 220);
    s.pauseButton = Button(s.canvas, "PauseButton", "PAUSE");
    Place(s.pauseButton, Anchor::TopLeft, {40, -40}, {200, 90});
    s.pause = s.canvas->AddComponent<OtherUIManager>();
    s.pausePanel = Child(s.canvas, "PausePanel");
    Place(s.pausePanel, Anchor::Center, {}, {800, 620});
    Look(s.pausePanel, Palette::kPanel, 36);
    Place(&MakeText(s.pausePanel, "Title", "PAUSED", 70)->gameObject(), Anchor::Top, {0, -50}, {700, 110});
    auto pauseButton = [&](const char* name, const char* label, float y, void (OtherUIManager::*handler)()) {
        GameObject* b = Button(s.pausePanel, name, label);
        Place(b, Anchor::Center, {0, y}, {480, 110});
        OnClick(b).AddListener(s.pause, handler);
    };
    pauseButton("ResumeButton", "RESUME", 40, &OtherUIManager::Resume);
    pauseButton("PauseHomeButton", "HOME", -90, &OtherUIManager::Home);
    pauseButton("InterButton", "WATCH AD", -220, &OtherUIManager::ShowInter);
    s.pause->levelPausePanel = s.pausePanel;
    s.loadingPanel = MakePanel(s.canvas, "LoadingPanel", false);
    Look(s.loadingPanel, Palette::kPanel);
    Place(&MakeText(s.loadingPanel, "LoadingText", "LOADING...", 60)->gameObject(), Anchor::Center, {}, {700, 120});
    s.pause->loadingPanel = s.loadingPanel;
    OnClick(s.pauseButton).AddListener(s.pause, &OtherUIManager::GamePause);
    s.hintButton = Button(s.canvas, "HintButton", "HINT");
    Place(s.hintButton, Anchor::TopRight, {-40, -40}, {220, 90});
    s.adLabel = Child(s.canvas, "AdLabel");
    Place(s.adLabel, Anchor::TopRight, {-30, -30}, {70, 40});
    Look(s.adLabel, Palette::kAccent, 10);
    Place(&MakeText(s.adLabel, "AdText", "AD", 26)->gameObject(), Anchor::Stretch, {}, {0, 0});
    s.timerBG = Child(s.canvas, "TimerBG");
    Place(s.timerBG, Anchor::Top, {0, -30}, {320, 100});
    Look(s.timerBG, Palette::kPanel, 24);
    s.timerText = MakeText(s.timerBG, "TimerText", "", 56);
    // What the running mission wants, under the timer.
    s.objectiveCard = Child(s.canvas, "ObjectiveCard");
    Place(s.objectiveCard, Anchor::Top, {0, -140}, {820, 70});
    Look(s.objectiveCard, {0.08f, 0.09f, 0.12f, 0.75f}, 20)->raycastTarget = false;
    MakeText(s.objectiveCard, "ObjectiveText", "", 40);
    // Where the ray of the grab goes: a ring at the centre of the view, on foot only.
    s.aimMark = Child(s.footControls, "AimMark");
    Place(s.aimMark, Anchor::Center, {}, {26, 26});
    Look(s.aimMark, {1, 1, 1, 0.55f}, 13)->raycastTarget = false;
    // The way to a mission's target off the screen: a badge at the edge with an arrow and a name.
    s.edgeArrow = Child(s.canvas, "MissionArrow");
    Place(s.edgeArrow, Anchor::Center, {}, {190, 130});
    Look(s.edgeArrow, {0.98f, 0.78f, 0.15f, 0.92f}, 30)->raycastTarget = false;
    {
        engine::Text* glyph = MakeText(s.edgeArrow, "MissionArrowGlyph", "\u2192", 64);
        glyph->color = {0.1f, 0.08f, 0.02f, 1};
        Place(&glyph->gameObject(), Anchor::Top, {0, -8}, {180, 70});
        engine::Text* name = MakeText(s.edgeArrow, "MissionArrowText", "", 30);
        name->color = {0.1f, 0.08f, 0.02f, 1};
        Place(&name->gameObject(), Anchor::Bottom, {0, 8}, {180, 44});
    }

    // Mission panels: a card in the middle of the screen with the text above its buttons.
    auto card = [&](const std::string& name, const engine::Vector2& size) {
        GameObject* c = Child(s.canvas, name);
        Place(c, Anchor::Center, {}, size);
        Look(c, Palette::kPanel, 36);
        return c;
    };
    s.missionPopup = card("MissionPopup", {1000, 520});
    Place(&MakeText(s.missionPopup, "MissionTitle", "NEW MISSION", 60)->gameObject(), Anchor::Top, {0, -30}, {900, 90});
    s.missionText = MakeText(s.missionPopup, "MissionText", "", 48);
    Place(&s.missionText->gameObject(), Anchor::Stretch, {0, 50}, {-80, -320});
    engine::Text* allowed = MakeText(s.missionPopup, "MissionTimeText", "", 40);
    allowed->color = Palette::kAccent;
    Place(&allowed->gameObject(), Anchor::Bottom, {0, 175}, {900, 60});
    Place(Button(s.missionPopup, "AcceptButton", "ACCEPT"), Anchor::Bottom, {-220, 50}, {380, 110});
    s.missionPopup->transform().Find("AcceptButton")->gameObject().GetComponent<engine::Image>()->color =
        Palette::kPlay;
    Place(Button(s.missionPopup, "DeclineButton", "DECLINE"), Anchor::Bottom, {220, 50}, {380, 110});
    s.missionPopup->transform().Find("DeclineButton")->gameObject().GetComponent<engine::Image>()->color =
        Palette::kDanger;
    s.completePanel = card("MissionCompletePanel", {900, 440});
    engine::Text* done = MakeText(s.completePanel, "Title", "MISSION COMPLETE", 70);
    done->color = Palette::kPlay;
    Place(&done->gameObject(), Anchor::Top, {0, -60}, {840, 120});
    Place(Button(s.completePanel, "ContinueButton", "CONTINUE"), Anchor::Bottom, {-220, 60}, {380, 120});
    // Home: back to the main menu (build index 1), where the level won shows the next one open.
    engine::Button* home = MakeButton(s.completePanel, "HomeButton", "HOME", [] {
        SoundManager::PlayBtnClick();
        engine::SceneManager::LoadScene(GameConstants::MenuSceneIndex);
    });
    Place(&home->gameObject(), Anchor::Bottom, {220, 60}, {380, 120});
    s.failPanel = card("MissionFailPanel", {900, 440});
    engine::Text* failed = MakeText(s.failPanel, "Title", "MISSION FAILED", 70);
    failed->color = Palette::kDanger;
    Place(&failed->gameObject(), Anchor::Top, {0, -60}, {840, 120});
    // A mission fails only when its time runs out.
    Place(&MakeText(s.failPanel, "FailReasonText", "TIME RAN OUT", 48)->gameObject(), Anchor::Center, {0, 10},
          {800, 80});
    Place(Button(s.failPanel, "RestartButton", "RESTART"), Anchor::Bottom, {-220, 60}, {380, 120});
    engine::Button* failHome = MakeButton(s.failPanel, "FailHomeButton", "HOME", [] {
        SoundManager::PlayBtnClick();
        engine::SceneManager::LoadScene(GameConstants::MenuSceneIndex);
    });
    Place(&failHome->gameObject(), Anchor::Bottom, {220, 60}, {380, 120});
    // The walking stick under the left thumb.
    GameObject* stick = Child(s.canvas, "MoveStick");
    Place(stick, Anchor::BottomLeft, {90, 90}, {300, 300});
    Look(stick, {1, 1, 1, 0.18f}, 150);
    stick->AddComponent<engine::OnScreenStick>();
    GameObject* knob = Child(stick, "Knob");
    Place(knob, Anchor::Center, {}, {130, 130});
    Look(knob, {1, 1, 1, 0.55f}, 65)->raycastTarget = false;
    // The climb button above the hand's, the ride buttons left of it: the same round kind.
    s.climbButton = round(s.canvas, "ClimbButton", "CLIMB", Palette::kAccent, {-80, 540}, 160);
    s.interactButton = round(s.canvas, "InteractButton", "RIDE", Palette::kPlay, {-330, 310}, 180);
    s.exitRideButton = round(s.canvas, "ExitRideButton", "GET OFF", Palette::kButton, {-330, 310}, 180);
    // Wasted: the player was killed by the cat; a revive for a video, or the play scene again.
    s.wastedPanel = card("WastedPanel", {900, 440});
    engine::Text* wasted = MakeText(s.wastedPanel, "WastedText", " WASTED ", 70);
    wasted->color = Palette::kDanger;
    Place(&wasted->gameObject(), Anchor::Top, {0, -60}, {840, 120});
    Place(Button(s.wastedPanel, "WastedContinueButton", "REVIVE (VIDEO)"), Anchor::Bottom, {-220, 60}, {380, 120});
    Place(Button(s.wastedPanel, "WastedRestartButton", "RESTART"), Anchor::Bottom, {220, 60}, {380, 120});
    for (GameObject* hidden : {s.objectiveCard, s.edgeArrow, s.hintButton, s.adLabel, s.timerBG, s.missionPopup,
                               s.completePanel, s.failPanel, s.enterCarButton, s.exitCarButton, s.carControls,
                               s.pausePanel, s.climbButton, s.interactButton, s.exitRideButton, s.wastedPanel})
        hidden->SetActive(false);
    return s;
}

BrimCode::AdBreak::AdBreakManager* MakePlayScreenAds(const PlayScreen& screen) {
    using scenes::Anchor;
    // The ad-driven switches: the hint and the revive are rewarded buttons, the hint's label says
    // "AD", and the pause, mission-end and wasted cards carry the big banner while they are open.
    screen.hintButton->AddComponent<BrimCode::AdsManager::EnableDisableRewardedBtn>();
    screen.adLabel->AddComponent<BrimCode::AdsManager::EnableDisableAdLabel>();
    screen.wastedPanel->transform()
        .Find("WastedContinueButton")
        ->gameObject()
        .AddComponent<BrimCode::AdsManager::EnableDisableRewardedBtn>();
    for (GameObject* card : {screen.pausePanel, screen.completePanel, screen.failPanel, screen.wastedPanel})
        card->AddComponent<BrimCode::AdsManager::ShowHideRectBanner>();
    // The big banner's box (300 x 250 dp, bottom left) can show while one of those cards is open:
    // the cards are laid out clear of it then, and the walking stick it would cover (it cannot act
    // while a card has the game frozen) is hidden.
    {
        std::vector<engine::Ref<GameObject>> cards;
        for (GameObject* card : {screen.pausePanel, screen.completePanel, screen.failPanel, screen.wastedPanel}) {
            cards.emplace_back(card);
            card->GetComponent<engine::RectTransform>()->keepClearOfSlots = true;
        }
        auto* hide = screen.canvas->AddComponent<HideWhilePanelsOpen>();
        hide->panels = cards;
        if (engine::Transform* stick = screen.canvas->transform().Find("MoveStick"))
            hide->hidden.emplace_back(&stick->gameObject());
        engine::ScreenSlot big;
        big.name = "BigBanner";
        big.anchor = {0, 0};
        big.size = {600, 500};
        big.canShow = [cards] {
            return std::any_of(cards.begin(), cards.end(),
                               [](const engine::Ref<GameObject>& c) { return c && c->activeInHierarchy(); });
        };
        engine::ScreenSlots::Reserve(std::move(big));
    }
    GameObject* canvas = MakeCanvas("AdBreakCanvas", 800);
    auto* breaks = Child(canvas, "AdBreakManager")->AddComponent<BrimCode::AdBreak::AdBreakManager>();
    breaks->isUseFullScreen = true;
    // The short countdown: a strip at the top of the screen, over the play screen's timer.
    GameObject* main = MakePanel(canvas, "AdBreakPanel", false);
    GameObject* popup = Child(main, "AdBreakTimerPopup");
    Place(popup, Anchor::Top, {0, -150}, {900, 110});
    Look(popup, Palette::kPanel, 30);
    breaks->mainPanel = main;
    breaks->timerUiPopup = popup;
    breaks->timerText = MakeText(popup, "AdBreakTimerText", "", 48);
    // The full-screen panel: the game is frozen behind it while it counts down.
    GameObject* full = MakePanel(canvas, "AdBreakFullScreen", false);
    Look(full, {0.04f, 0.05f, 0.08f, 0.94f});
    Place(&MakeText(full, "AdBreakTitle", "AD BREAK", 90)->gameObject(), Anchor::Center, {0, 200}, {1200, 140});
    breaks->timeCounterText = MakeText(full, "AdBreakCounterText", "", 150);
    Place(&breaks->timeCounterText->gameObject(), Anchor::Center, {0, 20}, {400, 200});
    engine::Button* tap = MakeButton(full, "TapToContinueButton", "TAP TO CONTINUE", {}, Palette::kPlay);
    Place(&tap->gameObject(), Anchor::Bottom, {0, 140}, {560, 120});
    tap->onClick.AddListener(breaks, &BrimCode::AdBreak::AdBreakManager::TapToContinue);
    full->AddComponent<BrimCode::AdsManager::ShowHideSmallBanner>()->isHideBanner = true;
    breaks->fullScreenUI = full;
    return breaks;
}
}  // namespace scenes
