/*
 * Checks the audio model without any mixer or device: whether a source counts as playing follows
 * from when its plays began, how long their clips are and whether it loops. Tests start a clip,
 * advance the clock and ask again. Listener volume is shared by the whole run and goes back to 1
 * when the engine restarts.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class AudioModelTest : public testing_support::EngineTest {
protected:
    AudioSource* MakeSource() {
        auto* s = GameObject::Create("src")->AddComponent<AudioSource>();
        s->playOnAwake = false;
        return s;
    }
    // Made from a length alone, with no samples given, since these tests depend only on its 0.5 s.
    AudioClipPtr clip = AudioClip::Create("beep", 0.5f);
};

}  // namespace

TEST_F(AudioModelTest, BusyForTheClipLengthInRealTimeEvenWhenGameTimeIsFrozen) {
    auto* s = MakeSource();
    Time::SetTimeScale(0);
    s->clip = clip;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // 0.4 s is short of the 0.5 s clip and the next 0.2 s passes its end, although game time
    // stands still throughout.
    Advance(0.4);
    EXPECT_TRUE(s->isPlaying());
    Advance(0.2);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioModelTest, LoopingIsAlwaysBusyUntilStopped) {
    auto* s = MakeSource();
    s->clip = clip;
    s->loop = true;
    s->Play();
    Advance(3);
    EXPECT_TRUE(s->isPlaying());
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioModelTest, OneShotsMakeTheSourceBusyAndStopEndsThem) {
    auto* s = MakeSource();
    s->SetVolume(0.8f);
    s->PlayOneShot(clip, 0.5f);
    Advance(0.2);
    s->PlayOneShot(AudioClip::Create("long", 1.0f));
    Advance(0.5);
    EXPECT_TRUE(s->isPlaying());  // the second one runs to 1.2 s
    // At 0.7 s the first one-shot is over, but it is still listed. Its volume is the source's
    // times its own: 0.8 * 0.5 = 0.4.
    ASSERT_EQ(s->plays().size(), 2u);
    EXPECT_FLOAT_EQ(s->plays()[0].volume, 0.4f);
    EXPECT_TRUE(s->plays()[0].oneShot);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioModelTest, DisabledSourcePlaysNothingAndEnablingWithPlayOnAwakeStarts) {
    auto* s = MakeSource();
    s->clip = clip;
    s->SetEnabled(false);
    // A play asked for while disabled is refused with a warning. The sound heard after enabling
    // comes from playOnAwake, which is set in between.
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log->Count(LogType::Warning, "disabled or inactive"), 1);
    s->playOnAwake = true;
    s->loop = true;
    s->SetEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);  // switching it off stops it
    // Without this, enabling the source again would start it by itself and hide whether the old
    // play had really ended.
    s->playOnAwake = false;
    s->SetEnabled(true);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioModelTest, ListenerVolumeIsClampedAndBelongsToTheRun) {
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    AudioListener::SetVolume(2);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
    AudioListener::SetVolume(0);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0);
    RestartEngine();
    EXPECT_FLOAT_EQ(AudioListener::volume(), 1);
}

TEST_F(AudioModelTest, SynthesisedClipHasTheVoicesLengthAndIsRepeatable) {
    SynthVoice v;
    v.wave = SynthVoice::Wave::Noise;
    v.seconds = 0.25f;
    v.delay = 0.05f;
    // The length is delay plus duration, 0.05 + 0.25 = 0.3 s. Both calls pass the same last
    // argument, 7, and even noise then comes out sample for sample the same.
    auto a = AudioSynth::Make("n", {v}, 7);
    auto b = AudioSynth::Make("n", {v}, 7);
    EXPECT_NEAR(a->length(), 0.3f, 1e-3f);
    EXPECT_EQ(a->samples(), b->samples());
    float peak = 0;
    for (float x : a->samples()) peak = std::max(peak, std::fabs(x));
    // The lower bound rules out a silent clip, and the upper one keeps samples within full scale.
    EXPECT_GT(peak, 0.05f);
    EXPECT_LE(peak, 1.0f);
}
