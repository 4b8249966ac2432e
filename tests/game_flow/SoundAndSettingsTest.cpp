/*
 * Checks that the sounds and the settings panel follow the saved preferences. A test saves
 * volumes, builds a player or a panel by hand and steps one frame so that it starts; then it acts
 * through the static sound calls, the sliders or the preference facade and looks at the audio
 * sources, the marks and the stored values. The player takes the saved volumes at its start and
 * follows later changes while enabled, so saving comes before building. The clip and pointer tests
 * in between need neither player nor panel.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameFlowTest.h"
#include "game_flow/ClipsContainer.h"
#include "game_flow/GameSettingsHandler.h"
#include "game_flow/OnButtonClickSound.h"
#include "game_flow/OnPointerUpDown.h"
#include "game_flow/PlayerPrefsHolder.h"
#include "game_flow/SoundLibrary.h"
#include "game_flow/SoundManager.h"
#include "platform/app/Application.h"
#include "platform/app/QualitySettings.h"
#include "platform/app/SystemInfo.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"

using namespace engine;
using P = PlayerPrefsHolder;

namespace {

// Holds one sound player with separate sources for music, effects and the alert, so that a test
// can tell which of them was used. The Refs are kept here because the tests look at the sources
// directly.
class SoundManagerTest : public GameFlowTest {
protected:
    // A sound player as a scene would hold it: started with the volumes saved before.
    SoundManager* MakeManager(float sound, float music) {
        P::SetSoundVolume(sound);
        P::SetMusicVolume(music);
        AudioListener::SetVolume(0.5f);  // so that the start's own setting shows
        ConstructionScope scope;
        auto* go = GameObject::Create("Sound");
        auto* m = go->AddComponent<SoundManager>();
        music_ = go->AddComponent<AudioSource>();
        // The music and effects sources must not start by themselves, so that one that sounds was
        // started by the player.
        music_->playOnAwake = false;
        music_->loop = true;
        sfx_ = go->AddComponent<AudioSource>();
        sfx_->playOnAwake = false;
        auto* alertGo = GameObject::Create("Alert");
        alert_ = alertGo->AddComponent<AudioSource>();
        alert_->clip = SoundLibrary::Make(GameSound::Alert);
        alert_->loop = true;
        alert_->SetEnabled(false);
        m->gameBgMusic = music_;
        m->sfxSoundSource = sfx_;
        m->playerAlertSprintSound = alert_;
        m->gameBgClip = AudioClip::Create("music", 120);
        m->clickAudioClip = SoundLibrary::Make(GameSound::Click);
        return m;
    }
    Ref<AudioSource> music_, sfx_, alert_;
    AudioClipPtr glass = SoundLibrary::Make(GameSound::Glass);  // about 0.55 s
    AudioClipPtr punch = SoundLibrary::Make(GameSound::Punch);
};

}  // namespace

TEST_F(SoundManagerTest, StartFollowsTheSavedVolumesAndStartsTheMusic) {
    MakeManager(0.8f, 0.3f);
    Step();
    EXPECT_FLOAT_EQ(sfx_->volume(), 0.8f);
    EXPECT_FLOAT_EQ(music_->volume(), 0.3f);
    EXPECT_TRUE(music_->isPlaying());
    EXPECT_EQ(music_->PlayCount("music"), 1);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    P::SetSoundVolume(0.4f);  // the player follows while enabled
    EXPECT_FLOAT_EQ(sfx_->volume(), 0.4f);
    SoundManager::Instance()->SetEnabled(false);
    P::SetSoundVolume(0.9f);
    EXPECT_FLOAT_EQ(sfx_->volume(), 0.4f);
}

TEST_F(SoundManagerTest, EffectsOffSilencesClicksAndEffectsButNotTheMusic) {
    MakeManager(0, 0.5f);
    Step();
    SoundManager::PlayBtnClick();
    SoundManager::PlaySfxClipSound(glass, true);
    EXPECT_TRUE(sfx_->plays().empty());
    EXPECT_TRUE(music_->isPlaying());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);  // music stays audible
}

TEST_F(SoundManagerTest, MusicOffAtStartIsNotStartedByRaisingItLater) {
    MakeManager(1, 0);
    Step();
    EXPECT_FALSE(music_->isPlaying());
    // Raising the volume later reaches the source, but whether the music plays was decided at the
    // start.
    P::SetMusicVolume(0.5f);
    Step();
    EXPECT_FALSE(music_->isPlaying());
    EXPECT_FLOAT_EQ(music_->volume(), 0.5f);
}

// The flag decides what happens while the effects source is busy: false drops the new clip, true
// replaces the running one. A click ignores this rule and plays on top.
TEST_F(SoundManagerTest, BusyEffectsSourceRules) {
    MakeManager(1, 0.5f);
    Step();
    SoundManager::PlaySfxClipSound(glass, false);
    Step();
    SoundManager::PlaySfxClipSound(punch, false);  // busy: nothing
    EXPECT_EQ(sfx_->PlayCount("punch"), 0);
    SoundManager::PlayBtnClick();  // the click overlaps
    EXPECT_EQ(sfx_->PlayCount("click"), 1);
    SoundManager::PlaySfxClipSound(punch, true);  // cuts the glass off
    EXPECT_EQ(sfx_->PlayCount("punch"), 1);
    Advance(1);
    SoundManager::PlaySfxClipSound(glass, false);  // idle again
    EXPECT_EQ(sfx_->PlayCount("glass"), 2);
}

TEST_F(SoundManagerTest, AlertDucksTheMusicAndGivesItBack) {
    MakeManager(1, 0.3f);
    Step();
    SoundManager::PlayAlertSprintSound(true);
    EXPECT_FLOAT_EQ(music_->volume(), 0.1f);
    EXPECT_TRUE(alert_->isPlaying());
    // Two seconds are longer than a library clip, whose length a later test keeps below 2 s, so
    // only a looping alert is still playing.
    Advance(2);
    EXPECT_TRUE(alert_->isPlaying());  // it loops
    SoundManager::PlayAlertSprintSound(false);
    EXPECT_FALSE(alert_->isPlaying());
    EXPECT_FLOAT_EQ(music_->volume(), 0.3f);
}

TEST_F(SoundManagerTest, AlertStopsEvenWhenTheMusicWasTurnedOffMeanwhile) {
    MakeManager(1, 0.3f);
    Step();
    SoundManager::PlayAlertSprintSound(true);
    ASSERT_TRUE(alert_->isPlaying());
    P::SetMusicVolume(0);  // the player turns the music off while the alert loops
    // Stopping must not depend on the music being on, as starting does. The music does not return
    // to the 0.3 it had before the alert either, but to the saved volume, which is now 0.
    SoundManager::PlayAlertSprintSound(false);
    Advance(2);
    EXPECT_FALSE(alert_->isPlaying());
    EXPECT_FLOAT_EQ(music_->volume(), 0);
}

TEST_F(SoundManagerTest, AlertDoesNothingWithMusicOff) {
    MakeManager(1, 0);
    Step();
    SoundManager::PlayAlertSprintSound(true);
    EXPECT_FALSE(alert_->isPlaying());
}

TEST_F(SoundManagerTest, StaticCallsWithoutAPlayerAreHarmless) {
    SoundManager::PlayBtnClick();
    SoundManager::PlaySfxClipSound(glass, true);
    SoundManager::PlayAlertSprintSound(true);
    EXPECT_EQ(log->Count(LogType::Error), 0);
}

TEST_F(SoundManagerTest, ButtonClickSoundPlaysItsClipWhileEnabled) {
    MakeManager(1, 0.5f);
    auto* go = GameObject::Create("Buy");
    auto* b = go->AddComponent<Button>();
    auto* s = go->AddComponent<OnButtonClickSound>();
    s->audioClip = punch;
    Step();
    EXPECT_TRUE(EventSystem::ClickByName("Buy"));
    EXPECT_EQ(sfx_->PlayCount("punch"), 1);
    s->SetEnabled(false);
    // Waits until the first punch has ended, so that a missing second one is due to the disabled
    // component and not to a busy source.
    Advance(1);
    b->Click();
    EXPECT_EQ(sfx_->PlayCount("punch"), 1);
}

// Both containers publish to the same static clips, so the later one replaces the first. The drop
// clip was never filled in and stays empty.
TEST_F(GameFlowTest, ClipsContainerPublishesItsClipsAndTheLastOneWins) {
    auto make = [](const char* pickupName) {
        ConstructionScope scope;
        auto* c = GameObject::Create("Clips")->AddComponent<ClipsContainer>();
        c->_pickup = AudioClip::Create(pickupName, 0.1f);
        c->_Hurt = AudioClip::Create("hurt", 0.1f);
    };
    make("first");
    make("second");
    ASSERT_TRUE(ClipsContainer::Pickup());
    EXPECT_EQ(ClipsContainer::Pickup()->name(), "second");
    EXPECT_EQ(ClipsContainer::Hurt()->name(), "hurt");
    EXPECT_FALSE(ClipsContainer::Drop());
}

TEST_F(GameFlowTest, SoundLibraryHasTenDistinctAudibleClips) {
    std::set<std::string> names;
    // Relies on Alert being the last value of the enum. The set drops repeated names, so ten
    // entries mean ten different clips.
    for (int i = 0; i <= static_cast<int>(GameSound::Alert); ++i) {
        auto clip = SoundLibrary::Make(static_cast<GameSound>(i));
        SCOPED_TRACE(clip->name());
        names.insert(clip->name());
        EXPECT_GT(clip->length(), 0.02f);
        EXPECT_LT(clip->length(), 2.0f);
        float peak = 0;
        for (float x : clip->samples()) peak = std::max(peak, std::fabs(x));
        EXPECT_GT(peak, 0.1f);
    }
    EXPECT_EQ(names.size(), 10u);
}

TEST_F(GameFlowTest, PointerUpDownRaisesItsEventsAndOpensOnlyWebAddresses) {
    ExpectLog(LogType::Error, "only http and https addresses are opened");
    auto* go = GameObject::Create("Link");
    auto* p = go->AddComponent<OnPointerUpDown>();
    std::string events;
    p->onPointerDown.AddListener([&] { events += "down,"; });
    p->onPointerUp.AddListener([&] { events += "up,"; });
    EventSystem::SendPointerDown(*go);
    EventSystem::SendPointerUp(*go);
    EXPECT_EQ(events, "down,up,");
    // The overloads that take a string treat it as an address to open. Only the web address
    // reaches the opened list; the file address leaves one error in the log instead.
    p->OnPointerDown(std::string("https://example.org/privacy"));
    p->OnPointerUp(std::string("file:///etc/passwd"));
    EXPECT_EQ(Application::openedUrls(), std::vector<std::string>{"https://example.org/privacy"});
    EXPECT_EQ(log->Count(LogType::Error, "only http and https"), 1);
}

class SettingsPanelTest : public GameFlowTest {
protected:
    // Builds the panel with two sound buttons, two sliders and three quality marks, and ties the
    // sliders to it before its first frame. Whatever the start does to a slider therefore passes
    // through these handlers, as a user's move would.
    GameSettingsHandler* MakePanel() {
        ConstructionScope scope;
        auto* go = GameObject::Create("Settings");
        auto* h = go->AddComponent<GameSettingsHandler>();
        on = GameObject::Create("SoundOn");
        off = GameObject::Create("SoundOff");
        soundSlider = GameObject::Create("SoundSlider")->AddComponent<Slider>();
        musicSlider = GameObject::Create("MusicSlider")->AddComponent<Slider>();
        for (int i = 0; i < 3; ++i) marks[i] = GameObject::Create("Mark" + std::to_string(i));
        h->soundOnBtn = on.get();
        h->soundOffBtn = off.get();
        h->soundVolumeSlider = soundSlider;
        h->musicVolumeSlider = musicSlider;
        for (int i = 0; i < 3; ++i) h->graphicsSelectedObj[i] = marks[i].get();
        // The scene's bindings.
        Ref<GameSettingsHandler> self(h);
        Ref<Slider> s = soundSlider, m = musicSlider;
        // The Refs are captured by value and the panel is tested on each call, so a slider that
        // outlives the panel calls nothing. The handler is given the slider and not the number.
        soundSlider->onValueChanged.AddListener([self, s](float) {
            if (self) self->SetGameSoundVolume(s.get());
        });
        musicSlider->onValueChanged.AddListener([self, m](float) {
            if (self) self->SetGameMusicVolume(m.get());
        });
        return h;
    }
    Ref<GameObject> on, off, marks[3];
    Ref<Slider> soundSlider, musicSlider;
};

// Setting a slider's range and value at the start can raise its change handler, which saves. The
// checks on the stored values catch a start that writes a half-prepared slider back, for example
// its old value in place of the saved 0.2.
TEST_F(SettingsPanelTest, StartShowsTheSavedVolumesAndKeepsThem) {
    P::SetSoundVolume(0.3f);
    P::SetMusicVolume(0.2f);
    auto* h = MakePanel();
    Step();
    EXPECT_FLOAT_EQ(soundSlider->value(), 0.3f);
    EXPECT_FLOAT_EQ(musicSlider->value(), 0.2f);
    EXPECT_FLOAT_EQ(musicSlider->maxValue(), 0.7f);
    EXPECT_FLOAT_EQ(P::SoundVolume(), 0.3f);  // nothing overwritten at start
    EXPECT_FLOAT_EQ(P::MusicVolume(), 0.2f);
    EXPECT_TRUE(h->soundToggleOn());
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
}

TEST_F(SettingsPanelTest, SoundTurnedOffStaysOffAtTheNextVisit) {
    P::SetSoundVolume(0);
    P::SetMusicVolume(0);
    MakePanel();
    Step();
    EXPECT_FLOAT_EQ(P::SoundVolume(), 0);
    EXPECT_FLOAT_EQ(P::MusicVolume(), 0);
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
}

TEST_F(SettingsPanelTest, ToggleTurnsSoundOffThenBackOn) {
    auto* h = MakePanel();
    Step();
    h->GameSoundToggle();
    EXPECT_FLOAT_EQ(P::SoundVolume(), 0);
    EXPECT_FLOAT_EQ(P::MusicVolume(), 0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    EXPECT_TRUE(off->activeSelf());
    // Switching on gives 1 and 0.5, which are also the fresh defaults this test began with.
    h->GameSoundToggle();
    EXPECT_FLOAT_EQ(P::SoundVolume(), 1.0f);
    EXPECT_FLOAT_EQ(P::MusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    EXPECT_TRUE(on->activeSelf());
}

TEST_F(SettingsPanelTest, SlidersSaveTheirValues) {
    MakePanel();
    Step();
    soundSlider->SetValue(0.25f);
    musicSlider->SetValue(0.9f);  // the music slider stops at 0.7
    EXPECT_FLOAT_EQ(P::SoundVolume(), 0.25f);
    EXPECT_FLOAT_EQ(P::MusicVolume(), 0.7f);
}

// Low, Med and High give levels 1, 2 and 3 and move the mark; an unknown name such as Ultra gives
// level 1, is still saved and leaves the marks alone. Below 4096 MB the level is 0 for High and
// Low alike, while the mark and the saved name still follow the choice; 4095 and 4096 test the
// boundary.
TEST_F(SettingsPanelTest, QualityTableWithTheSmallMemoryRule) {
    struct Case {
        std::string quality;
        int memoryMB;
        int shownMark;  // -1: marks unchanged from "Med"
        int level;
    };
    const Case cases[] = {
        {"Low", 8192, 0, 1},  {"Med", 8192, 1, 2}, {"High", 8192, 2, 3}, {"Ultra", 8192, -1, 1},
        {"High", 3072, 2, 0}, {"Low", 4095, 0, 0}, {"High", 4096, 2, 3},
    };
    auto* h = MakePanel();
    Step();  // starts on the saved "Med"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality + " with " + std::to_string(c.memoryMB) + " MB");
        SystemInfo::SetSystemMemorySize(c.memoryMB);
        // Back to Med first, so that each case starts with mark 1 shown; for Ultra, -1 then means
        // that mark 1 must still be the one.
        h->SetGameQuality("Med");
        h->SetGameQuality(c.quality);
        int shown = c.shownMark < 0 ? 1 : c.shownMark;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(marks[i]->activeSelf(), i == shown);
        EXPECT_EQ(P::GraphicQuality(), c.quality);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.level);
    }
}
