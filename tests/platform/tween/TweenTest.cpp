/*
 * Steps tweens through fixed frames and compares what their setters wrote with values worked out
 * by hand. A tween reads its start value through a getter, writes through a setter, moves forward
 * on game or real time with each Step, and reports through its callbacks. The callbacks capture
 * locals by reference, so the tests read results straight from those variables. The last group of
 * tests drives the TweenAnimation component, which is set up through fields and controlled with
 * play, pause, rewind and restart calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenAnimation.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class TweenTest : public testing_support::EngineTest {
protected:
    // Frames of 0.1 s make the expected values easy to read.
    void Frames(int n) {
        // Ten frames make one second, so n frames take a one-second linear tween n tenths of the
        // way.
        for (int i = 0; i < n; ++i) Step(0.1);
    }
};

}  // namespace

// Hello world: a float goes from 0 to 10 in one second, linearly.
TEST_F(TweenTest, FloatTweenReachesItsEndAndCompletesOnce) {
    float x = 0;
    int completions = 0;
    Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10, 1)->SetEase(Ease::Linear).OnComplete([&] {
        ++completions;
    });
    Frames(5);
    EXPECT_NEAR(x, 5, 1e-4);
    // Runs five frames past the end, so an overshoot or a second completion would show.
    Frames(10);
    EXPECT_FLOAT_EQ(x, 10);
    EXPECT_EQ(completions, 1);
    // A completed tween leaves the system without being killed.
    EXPECT_EQ(TweenSystem::Get().activeCount(), 0u);
}

// Frame deltas arrive as floats; summed in float they fall short of the duration and the
// tween would end a frame late (61 frames for one second at 60 frames a second).
TEST_F(TweenTest, OneSecondTweenEndsOnTheFrameThatCompletesTheSecond) {
    struct Case {
        double dt;
        int frames;
        bool unscaled;
    };
    // In every case dt times frames is one second; only the rounding of the summed deltas differs.
    for (Case c : {Case{1.0 / 60, 60, true}, Case{1.0 / 60, 60, false}, Case{0.02, 50, true}, Case{0.02, 50, false},
                   Case{0.1, 10, true}, Case{1.0 / 30, 30, false}}) {
        SCOPED_TRACE(std::to_string(c.dt) + (c.unscaled ? " real" : " game"));
        float x = 0;
        int completedOn = -1;
        int frame = 0;
        Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1, 1)->SetUpdate(c.unscaled).OnComplete([&] {
            completedOn = frame;
        });
        // The callback captures frame by reference and so records the frame being stepped. The
        // five spare frames let a late tween report its real number, such as 61, instead of
        // staying at -1.
        for (frame = 1; frame <= c.frames + 5 && completedOn < 0; ++frame) Step(c.dt);
        EXPECT_EQ(completedOn, c.frames);
    }
}

TEST_F(TweenTest, RealTimeTweenRunsAtTimeScaleZeroAndGameTimeTweenWaits) {
    auto* img = GameObject::Create("fill")->AddComponent<Image>();
    auto* slider = GameObject::Create("bar")->AddComponent<Slider>();
    // The tween starts from the current fill, so it is emptied first to give it a distance to
    // cover.
    img->SetFillAmount(0);
    bool realDone = false, gameDone = false;
    // SetUpdate(true) puts this tween on real time; the slider's tween below stays on game time by
    // default.
    Tweens::DOFillAmount(img, 1, 1)->SetUpdate(true).OnComplete([&] { realDone = true; });
    Tweens::DOValue(slider, 1, 1)->OnComplete([&] { gameDone = true; });
    Time::SetTimeScale(0);
    // 1.1 s, one frame more than the tweens need.
    Frames(11);
    EXPECT_TRUE(realDone);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
    EXPECT_FALSE(gameDone);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    Time::SetTimeScale(1);
    Frames(11);
    EXPECT_TRUE(gameDone);
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    struct Case {
        Ease ease;
        float atHalf;
    };
    // Halfway, out-quad gives 1 - 0.5 * 0.5 = 0.75 and in-quad gives 0.5 * 0.5 = 0.25.
    for (Case c : {Case{kDefaultEase, 0.75f}, Case{Ease::Linear, 0.5f}, Case{Ease::InQuad, 0.25f}}) {
        float x = 0;
        auto t = Tweens::To([&] { return x; }, [&](float v) { x = v; }, 1, 1);
        // Left unset in the default case, so that the tween's built-in ease is tested and not
        // SetEase.
        if (c.ease != kDefaultEase) t->SetEase(c.ease);
        Frames(5);
        EXPECT_NEAR(x, c.atHalf, 1e-4);
        // The setter holds a reference to x, which ends with this pass of the loop, so the
        // unfinished tween has to go first.
        t->Kill();
    }
}

TEST_F(TweenTest, KillStopsWithoutCompletingUnlessAsked) {
    float a = 0, b = 0;
    int aDone = 0, bDone = 0;
    auto ta = Tweens::To([&] { return a; }, [&](float v) { a = v; }, 1, 1);
    auto tb = Tweens::To([&] { return b; }, [&](float v) { b = v; }, 1, 1);
    ta->OnComplete([&] { ++aDone; });
    tb->OnComplete([&] { ++bDone; });
    Frames(3);
    // Killed from inside a step callback of another tween: safe, takes effect at once.
    tb->OnUpdate([&] {
        ta->Kill();
        // The callback clears itself, so the kill is issued once.
        tb->OnUpdate(nullptr);
    });
    Frames(1);
    // Read after the frame of the kill, because ta may already have moved earlier in that same
    // frame.
    float aAtKill = a;
    // Kill(true) jumps to the end value and fires OnComplete. Here that happens at about 0.4 s, so
    // b goes straight to 1.
    tb->Kill(true);
    Frames(10);
    EXPECT_EQ(aDone, 0);
    EXPECT_FLOAT_EQ(a, aAtKill);
    EXPECT_EQ(bDone, 1);
    EXPECT_FLOAT_EQ(b, 1);
}

TEST_F(TweenTest, DelayPostponesTheStartAndTheStartValueIsReadAfterIt) {
    float x = 0;
    int steps = 0;
    Tweens::To([&] { return x; }, [&](float v) { x = v; }, 10, 1)->SetEase(Ease::Linear).SetDelay(0.45f).OnUpdate([&] {
        ++steps;
    });
    // 0.4 s is still inside the delay of 0.45 s, so no update may have run.
    Frames(4);
    EXPECT_EQ(steps, 0);
    x = 4;      // changed during the delay: the tween starts from here
    Frames(6);  // 0.55 s past the delay
    // The frame that crosses the delay passes its remaining 0.05 s on to the tween. After ten
    // frames it has run 1.0 - 0.45 = 0.55 s, and 4 + 6 * 0.55 = 7.3.
    EXPECT_NEAR(x, 4 + 6 * 0.55f, 1e-3);
    EXPECT_EQ(steps, 6);
}

TEST_F(TweenTest, TweenOfADestroyedTargetEndsQuietly) {
    auto* go = GameObject::Create("bar");
    auto* slider = go->AddComponent<Slider>();
    bool done = false;
    auto t = Tweens::DOValue(slider, 1, 1);
    t->OnComplete([&] { done = true; });
    Frames(2);
    // Destroyed at 0.2 s; the 12 frames that follow would be enough to complete the tween had it
    // lived.
    Destroy(go);
    Frames(12);
    EXPECT_FALSE(done);
    EXPECT_FALSE(t->IsActive());
    EXPECT_EQ(log->Count(LogType::Error), 0) << log->Dump();
}

TEST_F(TweenTest, LoopsRestartOrPingPong) {
    float r = 0, y = 0;
    int done = 0;
    Tweens::To([&] { return r; }, [&](float v) { r = v; }, 1, 1)->SetEase(Ease::Linear).SetLoops(2).OnComplete([&] {
        ++done;
    });
    Tweens::To([&] { return y; }, [&](float v) { y = v; }, 1, 1)->SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
    Frames(13);
    // At 1.3 s both are 0.3 into their second pass: the restarting one is at 0.3, the yoyo on its
    // way back at 1 - 0.3 = 0.7.
    EXPECT_NEAR(r, 0.3f, 1e-3);
    EXPECT_NEAR(y, 0.7f, 1e-3);
    EXPECT_EQ(done, 0);
    Frames(7);
    // SetLoops(2) means two passes in total with one completion at 2 s, and the value rests at the
    // end, not back at 0. A count of -1 runs without end.
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(r, 1);
}

class TweenAnimationTest : public TweenTest {
protected:
    // The fields are filled in before the first frame is stepped. The duration is left at its
    // default, and the expected positions rest on that being one second: 10 units in ten frames,
    // one unit a frame.
    TweenAnimation* MakeMover(bool autoPlay) {
        auto* go = GameObject::Create("panel");
        auto* a = go->AddComponent<TweenAnimation>();
        a->from = {0, 0, 0};
        a->to = {10, 0, 0};
        a->ease = Ease::Linear;
        a->autoPlay = autoPlay;
        return a;
    }
};

TEST_F(TweenAnimationTest, AutoPlayMovesAndRestartRunsAgainFromTheStart) {
    auto* a = MakeMover(true);
    int done = 0;
    a->onComplete.AddListener([&] { ++done; });
    Frames(12);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 10);
    EXPECT_EQ(done, 1);
    a->DORestart();
    // The restart puts the panel back at its start immediately, before another frame runs.
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0);
    Frames(5);
    EXPECT_NEAR(a->transform().localPosition().x, 5, 1e-3);
    // With the five before, 1.1 s since the restart, enough for the second completion.
    Frames(6);
    EXPECT_EQ(done, 2);
}

TEST_F(TweenAnimationTest, RewindPauseAndPlay) {
    auto* a = MakeMover(false);
    Frames(3);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0);  // not played yet
    a->DOPlay();
    Frames(4);
    float x = a->transform().localPosition().x;
    EXPECT_NEAR(x, 4, 1e-3);
    a->DOPause();
    Frames(3);
    // Exact equality, since a paused tween has no reason to write the position again.
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, x);
    a->DORewind();
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0);
    Frames(3);
    EXPECT_FLOAT_EQ(a->transform().localPosition().x, 0);  // rewound means paused
    a->DOPlay();
    Frames(2);
    // Two units after two frames shows that the rewind also reset the elapsed time; otherwise the
    // panel would resume from beyond 4.
    EXPECT_NEAR(a->transform().localPosition().x, 2, 1e-3);
}

TEST_F(TweenAnimationTest, FloatTargetWithoutSetterIsReported) {
    ExpectLog(LogType::Error, "float tween without a setter");
    auto* a = MakeMover(true);
    // Changed before the first frame, so the tween has not been built yet. With no setter given,
    // the build is refused and tween() stays null.
    a->property = TweenProperty::Float;
    Frames(1);
    EXPECT_EQ(log->Count(LogType::Error, "float tween without a setter"), 1);
    EXPECT_EQ(a->tween(), nullptr);
}
