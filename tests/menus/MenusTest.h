// Fixture of the menu tests: services from test settings, the ad facade whose reward the test
// grants as a network would, the note pop-up and a sound player that counts clicks, and the
// saved state's notices emptied before and after so no handler of one test reaches another.
#pragma once

#include <string>

#include "ads/AdsTestSupport.h"
#include "game_flow/GameConstants.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "game_flow/SoundManager.h"
#include "menus/MainMenuManagerScript.h"
#include "menus/NotePopupAlert.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace menus_test {

class MenusTest : public testing_support::AdsTest {
protected:
    using P = PlayerPrefsHolder;

    MenusTest() {
        ClearNotices();
        SetDebugLogs(true);  // plain log lines are part of what the menus do
        GameConstants::CurrentOpen() = PanelName::MainMenu;
        GameConstants::LastOpened() = PanelName::MainMenu;
        {
            engine::ConstructionScope scope;
            engine::GameObject* noteHost = engine::GameObject::Create("Note");
            note = noteHost->AddComponent<NotePopupAlert>();
            note->uiPopupPanel = engine::GameObject::Create("NotePopup");
            note->txtNoteDisplay = note->uiPopupPanel->AddComponent<engine::Text>();
            engine::GameObject* sound = engine::GameObject::Create("SoundManager");
            sfx = sound->AddComponent<engine::AudioSource>();
            sfx->playOnAwake = false;
            auto* sm = sound->AddComponent<SoundManager>();
            sm->sfxSoundSource = sfx;
            sm->clickAudioClip = engine::AudioClip::Create("Click", 0.05f);
        }
        Facade::Instance();
        Step();
    }
    ~MenusTest() override { ClearNotices(); }

    static void ClearNotices() {
        P::OnCashUpdate().RemoveAllListeners();
        P::OnGoldUpdate().RemoveAllListeners();
        P::OnDiamondUpdate().RemoveAllListeners();
        P::SoundVolumeAction().RemoveAllListeners();
        P::MusicVolumeAction().RemoveAllListeners();
    }

    // The pending video plays for 2.1 s (so the facade's 2-s re-entry latch, game time, is over
    // for the next request) and the network reports it watched to the end.
    void WatchVideo() {
        Advance(2.1);
        Facade::ActionVideo(true);
    }
    // The video was closed early: no reward.
    void SkipVideo() {
        Advance(2.1);
        Facade::ActionVideo(false);
    }
    // A menu whose entries are one canvas per panel, named after the panel ("MainMenu",
    // "ModeSelection", ...), each with an object "<name>Obj" shown with it.
    MainMenuManagerScript* MakeMenu(std::initializer_list<PanelName> names) {
        engine::ConstructionScope scope;
        engine::GameObject* host = engine::GameObject::Create("MainMenuManager");
        host->SetActive(false);
        auto* mm = host->AddComponent<MainMenuManagerScript>();
        for (PanelName n : names) {
            UiPanelAdapter p;
            p.name = PanelNameText(n);
            p.panelName = n;
            p.uiCanvas = engine::GameObject::Create(p.name)->AddComponent<engine::Canvas>();
            p.obj = engine::GameObject::Create(p.name + "Obj");
            mm->uiPanels.emplace_back(std::move(p));
        }
        host->SetActive(true);
        return mm;
    }
    static bool PanelShown(PanelName n) {
        engine::GameObject* go = engine::GameObject::Find(PanelNameText(n));
        return go && go->activeSelf();
    }

    std::string NoteText() const { return note->txtNoteDisplay ? note->txtNoteDisplay->text() : ""; }
    bool NoteShown() const { return note->uiPopupPanel && note->uiPopupPanel->activeSelf(); }
    int Clicks() const { return sfx ? sfx->PlayCount("Click") : 0; }

    engine::Ref<NotePopupAlert> note;
    engine::Ref<engine::AudioSource> sfx;
};

}  // namespace menus_test
