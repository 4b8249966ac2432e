/*
 * Checks the UI animator by stepping the engine in fixed frame times and reading back the
 * element's alpha, scale, position and text. Make builds a configured element and stores it in the
 * fixture, which also counts completion events. Tests then advance time and compare with the value
 * expected at that moment, usually within one frame's worth of change. The cases cover normal
 * timing, loops, typing, restoring on disable, absent targets, very short durations, the choice of
 * clock and starting by click.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "GameFlowTest.h"
#include "game_flow/BrimUiAnimator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/EventSystem.h"

using namespace engine;

namespace {

class BrimUiAnimatorTest : public GameFlowTest {
protected:
    // An element with an image (white, alpha 1), set up by `configure` before it wakes.
    BrimUiAnimator* Make(const std::function<void(GameObject&, BrimUiAnimator&)>& configure, bool withImage = true) {
        // The scope lasts until Make returns, so the animator wakes with the settings from
        // `configure` and not with its defaults.
        ConstructionScope scope;
        go = GameObject::Create("Title");
        if (withImage) image = go->AddComponent<Image>();
        auto* a = go->AddComponent<BrimUiAnimator>();
        // Set before `configure` runs, so a test can turn it off again, as the click test does.
        a->playOnEnable = true;
        a->onAnimationComplete.AddListener([this] { ++completions; });
        configure(*go, *a);
        return a;
    }
    // Both handles refer to the element made last; a test with two elements must save the first
    // pair before calling Make again.
    Ref<GameObject> go;
    Ref<Image> image;
    // Counts completions of every animator made in the test, so a test that reuses the fixture in
    // a loop resets it.
    int completions = 0;
};

}  // namespace

TEST_F(BrimUiAnimatorTest, FadeInRunsLinearlyForOneSecondAndCompletesOnce) {
    Make([](GameObject&, BrimUiAnimator& a) { a.fadeIn = true; });
    Step(0.1);  // the start delay of 0 still waits for the next frame
    // Half of the one second fade gives about 0.5. One frame of 0.1 s changes alpha by 0.1, so the
    // tolerance allows for being one frame off.
    Advance(0.5, 0.1);
    EXPECT_NEAR(image->color.a, 0.5f, 0.11f);
    Advance(0.7, 0.1);
    EXPECT_FLOAT_EQ(image->color.a, 1);
    EXPECT_EQ(completions, 1);
    // Two further seconds show that a finished effect does not report completion again.
    Advance(2, 0.1);
    EXPECT_EQ(completions, 1);
}

// The effect's clock adds float frame times; summed in float it falls short of the duration
// and the effect would end a frame late.
TEST_F(BrimUiAnimatorTest, OneSecondFadeEndsOnTheFrameThatCompletesTheSecond) {
    struct Case {
        double dt;
        int frames;
        bool realTime;
    };
    // In each case the frames add up to one second: 60 of 1/60 s, 50 of 0.02 s, 10 of 0.1 s. Both
    // clocks are covered.
    for (Case c : {Case{1.0 / 60, 60, false}, Case{1.0 / 60, 60, true}, Case{0.02, 50, false}, Case{0.1, 10, true}}) {
        SCOPED_TRACE(std::to_string(c.dt) + (c.realTime ? " real" : " game"));
        RestartEngine();
        completions = 0;
        Make([&](GameObject&, BrimUiAnimator& a) {
            a.fadeIn = true;
            a.ignoreTimeScale = c.realTime;
        });
        int firstStep = -1, completedOn = -1;
        // The five spare frames let a late end be measured as a difference, and they stop the loop
        // if completion never comes.
        for (int frame = 1; frame <= c.frames + 5 && completedOn < 0; ++frame) {
            Step(c.dt);
            if (firstStep < 0 && image->color.a == 0) firstStep = frame;  // the first pass sets alpha 0
            if (completions > 0) completedOn = frame;
        }
        ASSERT_GT(firstStep, 0);
        // Counted from the pass that sets alpha to 0, not from the first frame, so the start delay
        // does not matter. If that pass is frame 2, the 60 frame case must complete on frame 62.
        EXPECT_EQ(completedOn - firstStep, c.frames);
    }
}

TEST_F(BrimUiAnimatorTest, LoopingScalePingPongsWithoutCompleting) {
    Make([](GameObject&, BrimUiAnimator& a) {
        a.scaleUp = true;
        a.loopScale = true;
    });
    Step(0.1);
    // The scale climbs from 0 to 1 in one second and falls back in the next. The checks come about
    // 0.5, 1.05, 1.55 and 2.05 s into the loop and expect 0.5, 1, 0.5 and 0, each within about one
    // frame.
    Advance(0.5, 0.1);
    EXPECT_NEAR(go->transform().localScale().x, 0.5f, 0.11f);
    Advance(0.55, 0.1);
    EXPECT_NEAR(go->transform().localScale().x, 1.0f, 0.11f);
    Advance(0.5, 0.1);
    EXPECT_NEAR(go->transform().localScale().x, 0.5f, 0.11f);  // on the way back down
    Advance(0.5, 0.1);
    EXPECT_NEAR(go->transform().localScale().x, 0.0f, 0.11f);
    // Several more turns pass, and still no completion is reported.
    Advance(5, 0.1);
    EXPECT_EQ(completions, 0);
}

TEST_F(BrimUiAnimatorTest, TypesGoOneCharacterEveryFiftyMilliseconds) {
    Ref<Text> text;
    Make(
        [&](GameObject& g, BrimUiAnimator& a) {
            text = g.AddComponent<Text>();
            text->SetText("READY");
            a.enableTypingEffect = true;
            a.textComponentType = TextComponentType::PlainText;
            a.textTo = "GO";
        },
        false);
    struct Seen {
        std::string text;
        double at;
    };
    // The list starts with the text right after waking, which must already be empty and no longer
    // "READY". After that only changes are recorded, with the game time at which they appeared.
    std::vector<Seen> seen{{text->text(), 0}};
    double completedAt = -1;
    int before = completions;
    // Forty frames of 0.01 s make 0.4 s, well over the three intervals of 0.05 s that are needed.
    for (int i = 0; i < 40; ++i) {
        Step(0.01);
        if (text->text() != seen.back().text) seen.push_back({text->text(), Time::time()});
        if (completedAt < 0 && completions > before) completedAt = Time::time();
    }
    ASSERT_EQ(seen.size(), 3u);  // "" (shown at once), "G", "GO"
    EXPECT_EQ(seen[0].text, "");
    EXPECT_EQ(seen[1].text, "G");
    EXPECT_EQ(seen[2].text, "GO");
    double firstEmpty = 0.01;  // the empty prefix goes up once the zero start delay has passed
    // One 0.01 s frame of slack plus rounding. "G" is expected near 0.06 s, "GO" near 0.11 s and
    // completion near 0.16 s, since one more interval passes after the last character.
    EXPECT_NEAR(seen[1].at - firstEmpty, 0.05, 0.011);
    EXPECT_NEAR(seen[2].at - seen[1].at, 0.05, 0.011);
    EXPECT_NEAR(completedAt - seen[2].at, 0.05, 0.011);
}

TEST_F(BrimUiAnimatorTest, DisableRestoresTheWokenState) {
    // The type decides only whether the position is put back; scale, rotation, alpha and text are
    // restored for both.
    for (AnimationType type : {AnimationType::Move, AnimationType::None}) {
        SCOPED_TRACE(static_cast<int>(type));
        Ref<Text> text;
        auto* a = Make([&](GameObject& g, BrimUiAnimator& an) {
            g.transform().SetLocalPosition({5, 0, 0});
            g.transform().SetLocalEulerAngles({0, 0, 30});
            g.transform().SetLocalScale({2, 2, 2});
            // Make assigns the image before it calls `configure`, so it can be used here.
            image->color.a = 0.8f;
            text = g.AddComponent<Text>();
            text->SetText("Title");
            an.animationType = type;
            an.move = an.rotate = an.scaleUp = an.fadeIn = an.enableTypingEffect = true;
            an.textComponentType = TextComponentType::PlainText;
            an.textTo = "Welcome";
            an.moveTo = {100, 0, 0};
            an.rotateTo = {0, 0, 90};
        });
        Advance(0.5, 0.1);
        Vector3 midMove = go->transform().localPosition();
        // The move starts from x = 5, so this proves that it was well under way before the
        // animator is disabled. Without it the restore check could pass on an element that never
        // moved.
        ASSERT_GT(midMove.x, 10);
        a->SetEnabled(false);
        // Type Move returns to the starting 5, while None stays where the move had got to.
        EXPECT_FLOAT_EQ(go->transform().localPosition().x, type == AnimationType::Move ? 5.0f : midMove.x);
        EXPECT_FLOAT_EQ(go->transform().localScale().x, 2);
        EXPECT_NEAR(go->transform().localEulerAngles().z, 30, 1e-3);
        EXPECT_FLOAT_EQ(image->color.a, 0.8f);
        EXPECT_EQ(text->text(), "Title");
        Advance(1, 0.1);  // stopped: nothing moves any more
        EXPECT_FLOAT_EQ(go->transform().localScale().x, 2);
        Destroy(go.get());
        // The frame lets the destruction finish before the next type builds its own "Title".
        Step();
    }
}

TEST_F(BrimUiAnimatorTest, MissingTextOrAlphaTargetIsLoggedAndOtherEffectsRun) {
    ExpectLog(LogType::Error, "[Title] Typing Error: No text component found.");
    ExpectLog(LogType::Error, "[Title] Fade Error: No CanvasGroup or Image found.");
    Make(
        [](GameObject&, BrimUiAnimator& a) {
            a.enableTypingEffect = true;
            a.textComponentType = TextComponentType::PlainText;  // but no text element
            a.textTo = "GO";
            a.fadeIn = true;  // no group, no image
            a.move = true;
            a.moveTo = {10, 0, 0};
        },
        false);
    Advance(1.5, 0.1);
    // Fifteen frames have run, yet each error appears once: it is reported per start and not per
    // frame.
    EXPECT_EQ(log->Count(LogType::Error, "[Title] Typing Error: No text component found."), 1);
    EXPECT_EQ(log->Count(LogType::Error, "[Title] Fade Error: No CanvasGroup or Image found."), 1);
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, 10);
    EXPECT_EQ(completions, 1);  // the move
}

TEST_F(BrimUiAnimatorTest, LoopWithNoDurationIsClampedToAFramePerPassWithOneWarning) {
    Make([](GameObject&, BrimUiAnimator& a) {
        a.scaleUp = true;
        a.loopScale = true;
        a.scaleDuration = 0;
    });
    std::vector<float> xs;
    for (int i = 0; i < 6; ++i) {
        // Each pass is over within a frame, so the scale is seen at its top in one frame and at
        // its bottom in the next.
        Step(0.1);
        xs.push_back(go->transform().localScale().x);
    }
    EXPECT_EQ(log->Count(LogType::Warning, "needs a duration above 0"), 1);
    EXPECT_EQ(xs, (std::vector<float>{1, 0, 1, 0, 1, 0}));  // one pass per frame, no hang
}

TEST_F(BrimUiAnimatorTest, LoopShorterThanTheEndSlackStillTakesAFramePerPass) {
    Make([](GameObject&, BrimUiAnimator& a) {
        a.scaleUp = true;
        a.loopScale = true;
        // Above 0, so this is a different case from the zero duration, but far shorter than the
        // 0.1 s frame. The result must be the same alternation.
        a.scaleDuration = 1e-6f;
    });
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        Step(0.1);
        xs.push_back(go->transform().localScale().x);
    }
    EXPECT_EQ(xs, (std::vector<float>{1, 0, 1, 0}));
}

TEST_F(BrimUiAnimatorTest, RealTimeEffectsRunAtTimeScaleZero) {
    Ref<Image> realImage = nullptr;
    Make([](GameObject&, BrimUiAnimator& a) { a.fadeIn = true; });
    // Keeps the image of the element on game time, because the next Make replaces the fixture's
    // handle.
    realImage = image;
    Ref<GameObject> first = go;
    Make([](GameObject&, BrimUiAnimator& a) {
        a.fadeIn = true;
        a.ignoreTimeScale = true;
    });
    Time::SetTimeScale(0);
    // Advance still moves real time while the scale is 0, so only the element that ignores the
    // scale gets through its one second fade.
    Advance(1.5, 0.1);
    // The value is 0 and not the original 1: the first pass has been applied, and then the fade
    // makes no progress.
    EXPECT_FLOAT_EQ(realImage->color.a, 0);  // game time stands still
    EXPECT_FLOAT_EQ(image->color.a, 1);
}

TEST_F(BrimUiAnimatorTest, ClickPlaysWhenAsked) {
    auto* a = Make([](GameObject&, BrimUiAnimator& an) {
        an.playOnEnable = false;
        an.playOnClick = true;
        an.move = true;
        an.moveTo = {0, 10, 0};
    });
    // A second without a click shows that waking alone does not start the move.
    Advance(1, 0.1);
    EXPECT_FLOAT_EQ(go->transform().localPosition().y, 0);
    EventSystem::SendPointerClick(*go);
    Advance(1.2, 0.1);
    EXPECT_FLOAT_EQ(go->transform().localPosition().y, 10);
    a->playOnClick = false;
    // Back to the origin, so that a move started by the second click would show up as a change in
    // y.
    go->transform().SetLocalPosition({});
    EventSystem::SendPointerClick(*go);
    Advance(1.2, 0.1);
    EXPECT_FLOAT_EQ(go->transform().localPosition().y, 0);
}
