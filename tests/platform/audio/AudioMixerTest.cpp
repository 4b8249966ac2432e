/*
 * Checks sound output in two stages. The first tests feed raw samples to the mixer and compare the
 * frames it produces: volumes, resampling, looping, clipping and the limit on voices. The later
 * ones put a playback object between audio sources and a mixer, where Sync carries the state of
 * the sources over to the voices. A change to a source or to the listener shows in the mixer only
 * after the next Sync, so each check follows one.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioPlayback.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// Output is interleaved stereo, two floats per frame, hence the doubled size.
std::vector<float> MixFrames(AudioMixer& m, int frames, float listener) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2, 99.0f);  // stale data is overwritten
    m.Mix(out.data(), frames, listener);
    return out;
}

}  // namespace

TEST(AudioMixerTest, TwoSourcesAtTheirVolumesTimesTheListener) {
    AudioMixer m(1000);
    const std::vector<float> a(100, 0.5f), b(100, -0.25f);
    ASSERT_GE(m.Start(a.data(), a.size(), 1000, 0.8f, false, 1, true), 0);
    ASSERT_GE(m.Start(b.data(), b.size(), 1000, 0.4f, false, 2, false), 0);
    const std::vector<float> out = MixFrames(m, 4, 0.5f);
    // 0.5 * 0.8 is 0.4 and -0.25 * 0.4 is -0.1. The sum of 0.3 at listener volume 0.5 gives 0.15
    // in both channels.
    for (float s : out) EXPECT_FLOAT_EQ(s, (0.5f * 0.8f + -0.25f * 0.4f) * 0.5f);
}

TEST(AudioMixerTest, ResamplesEndsAndLoops) {
    AudioMixer m(2000);  // twice the clip's rate: every other frame falls between two samples
    const std::vector<float> ramp{0.0f, 0.5f, 1.0f};
    m.Start(ramp.data(), ramp.size(), 1000, 1.0f, false, 1, false);
    std::vector<float> out = MixFrames(m, 8, 1.0f);
    // Each frame moves half a sample, and values between samples are interpolated: frame 1 lies
    // midway between 0 and 0.5. Frame 5, at position 2.5, has no next sample and holds the last
    // one, and from position 3 on there is silence.
    const float left[8] = {0, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 0, 0};
    for (int f = 0; f < 8; ++f) {
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(f * 2)], left[f]) << f;
        EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(f * 2 + 1)], left[f]) << f;
    }
    EXPECT_EQ(m.activeVoices(), 0) << "a one-shot ends with its samples";

    // Clip and mixer now share one rate, so each frame is one sample and the wrap from 1.0
    // straight back to 0 can be seen.
    m.Start(ramp.data(), ramp.size(), 2000, 1.0f, true, 1, true);
    out = MixFrames(m, 7, 1.0f);
    const float looped[7] = {0, 0.5f, 1.0f, 0, 0.5f, 1.0f, 0};
    for (int f = 0; f < 7; ++f) EXPECT_FLOAT_EQ(out[static_cast<std::size_t>(f * 2)], looped[f]) << f;
    EXPECT_EQ(m.activeVoices(), 1);
    // Loud voices together are clipped, not wrapped.
    const std::vector<float> loud(10, 0.9f);
    // The looping voice of owner 1 would add to the sum, so it goes first. The two loud voices
    // then make 1.8, which is cut to 1.0.
    m.StopOwner(1);
    m.Start(loud.data(), loud.size(), 2000, 1, false, 2, false);
    m.Start(loud.data(), loud.size(), 2000, 1, false, 3, false);
    EXPECT_FLOAT_EQ(MixFrames(m, 1, 1.0f)[0], 1.0f);
}

TEST(AudioMixerTest, SlotsRunOutWithoutGrowing) {
    AudioMixer m(1000);
    const std::vector<float> s(10, 0.1f);
    // All of these voices loop, so none ends and frees its slot. The next Start has to fail with
    // -1.
    for (int i = 0; i < AudioMixer::kMaxVoices; ++i) EXPECT_GE(m.Start(s.data(), s.size(), 1000, 1, true, i, false), 0);
    EXPECT_EQ(m.Start(s.data(), s.size(), 1000, 1, true, 99, false), -1);
    EXPECT_EQ(m.Start(nullptr, 0, 1000, 1, false, 1, false), -1);
}

class AudioPlaybackTest : public testing_support::EngineTest {
protected:
    AudioSource* MakeSource(bool loop) {
        auto* s = GameObject::Create("src")->AddComponent<AudioSource>();
        // Keeps a source silent until a test plays it, so the voice counts stay predictable.
        s->playOnAwake = false;
        s->loop = loop;
        return s;
    }
    AudioClipPtr clip = AudioClip::Create("tone", std::vector<float>(22050, 0.5f), 22050);  // 1 s
    AudioMixer mixer{44100};
    // Must stay declared after the mixer, because members are built in order and this one works on
    // that mixer.
    AudioPlayback playback{mixer};
    // A source can own a main voice from Play and others from PlayOneShot, so the owner's id alone
    // is not enough to pick one. Returns null when no active voice matches.
    const AudioMixer::Voice* VoiceOf(const AudioSource* s, bool main) const {
        for (const auto& v : mixer.voices())
            if (v.active && v.owner == s->GetInstanceID() && v.main == main) return &v;
        return nullptr;
    }
};

TEST_F(AudioPlaybackTest, SourcesStartFollowAndStopTheirVoices) {
    AudioSource* music = MakeSource(true);
    AudioSource* sfx = MakeSource(false);
    music->clip = clip;
    music->SetVolume(0.6f);
    music->Play();
    sfx->PlayOneShot(clip, 0.5f);
    playback.Sync();
    ASSERT_NE(VoiceOf(music, true), nullptr);
    ASSERT_NE(VoiceOf(sfx, false), nullptr);
    EXPECT_FLOAT_EQ(VoiceOf(music, true)->volume, 0.6f);
    EXPECT_TRUE(VoiceOf(music, true)->loop);
    EXPECT_FLOAT_EQ(VoiceOf(sfx, false)->volume, 0.5f);

    // Nothing new: no second voice; volume, mute and the listener follow.
    music->SetVolume(0.3f);
    // Muting turns the voice down to zero but keeps it running, so two voices are still counted
    // below.
    sfx->mute = true;
    AudioListener::SetVolume(0.5f);
    playback.Sync();
    EXPECT_EQ(mixer.activeVoices(), 2);
    EXPECT_FLOAT_EQ(VoiceOf(music, true)->volume, 0.3f);
    EXPECT_FLOAT_EQ(VoiceOf(sfx, false)->volume, 0.0f);
    EXPECT_FLOAT_EQ(playback.listenerVolume(), 0.5f);
    // A paused listener reaches the mixer as volume 0, whatever volume has been set.
    AudioListener::SetPause(true);
    playback.Sync();
    EXPECT_FLOAT_EQ(playback.listenerVolume(), 0.0f);

    // Play again restarts the main clip in place of the old one.
    music->Play();
    playback.Sync();
    EXPECT_EQ(mixer.activeVoices(), 2);
    music->Stop();
    playback.Sync();
    EXPECT_EQ(VoiceOf(music, true), nullptr);
    Destroy(&sfx->gameObject());
    // The Step lets the destruction take effect, so that the following Sync finds the source gone
    // and ends its voice.
    Step();
    playback.Sync();
    EXPECT_EQ(mixer.activeVoices(), 0);
}

TEST_F(AudioPlaybackTest, OnlyStillRunningPlaysStartForASourceSeenLate) {
    AudioSource* s = MakeSource(false);
    s->PlayOneShot(clip);
    // The clip lasts 1 s, so after 2 s the first play has run out. Sync starts a voice only for
    // the second.
    Advance(2.0);  // the one-shot is over before the device first looks
    s->PlayOneShot(clip);
    playback.Sync();
    EXPECT_EQ(mixer.activeVoices(), 1);
}
