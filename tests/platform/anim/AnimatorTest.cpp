// Animator: parameters, per-layer state machines on game time, freezing, unknown names.
#include <gtest/gtest.h>

#include <memory>

#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

using namespace engine;
using Mode = AnimatorConditionMode;

namespace {

// A character: Idle <-> Walk by the bool "isWalking", Idle -> Jump by the trigger "Jump" and
// back when the jump has played; layer 1 "Spider" reaches on "SpiderReach".
std::shared_ptr<AnimatorController> CharacterController() {
    // The base layer is finished before the second AddLayer call, so nothing here depends on the
    // base reference staying usable once another layer has been added. The base layer names no
    // default state and starts in the first one added, Idle, which the tests read before any frame
    // has run.
    auto c = std::make_shared<AnimatorController>();
    c->name = "Character";
    c->AddBool("isWalking").AddTrigger("Jump").AddFloat("Speed").AddInt("Mode").AddTrigger("SpiderReach");
    auto& base = c->AddLayer("Base");
    base.AddState("Idle", 2.0f);
    base.AddState("Walk", 1.0f);
    // The trailing false makes this a state that plays once instead of looping. Its way back to
    // Idle has an exit time of 1.0 and no condition, so it leaves after one full pass, 0.8 s.
    base.AddState("Jump", 0.8f, false);
    base.AddState("Dance", 3.0f);
    base.AddTransition("Idle", "Walk").When(Mode::If, "isWalking");
    base.AddTransition("Walk", "Idle").When(Mode::IfNot, "isWalking");
    base.AddTransition("Idle", "Jump").When(Mode::If, "Jump");
    base.AddTransition("Jump", "Idle").WithExitTime(1.0f);
    // This condition stays true for as long as Mode is 2, unlike a trigger, which is used up.
    // Staying in Dance therefore relies on the rule that an any-state transition does not re-enter
    // the state it is already in.
    base.AddAnyStateTransition("Dance").When(Mode::Equals, "Mode", 2);
    base.AddTransition("Dance", "Idle").When(Mode::NotEqual, "Mode", 2);
    auto& spider = c->AddLayer("Spider");
    spider.AddState("Hang", 1.0f);
    spider.AddState("Reach", 1.25f, false);
    spider.defaultState = "Hang";
    spider.AddTransition("Hang", "Reach").When(Mode::If, "SpiderReach");
    return c;
}

// Gives each test a fresh "Hero" whose animator already runs the character controller. Tests
// change parameters first and then call Step or Advance, because transitions are taken as frames
// run and not inside the setters.
class AnimatorTest : public testing_support::EngineTest {
protected:
    AnimatorTest() {
        GameObject* go = GameObject::Create("Hero");
        anim = go->AddComponent<Animator>();
        anim->SetRuntimeAnimatorController(CharacterController());
    }
    // Returns only the state's name, and an empty string for a layer that does not exist, since
    // the state info then has an empty name.
    std::string State(int layer = 0) const { return anim->GetCurrentAnimatorStateInfo(layer).name; }
    Animator* anim = nullptr;
};

// Hello world: a trigger starts the jump, the jump plays out and returns to idle.
TEST_F(AnimatorTest, TriggerMovesTheStateMachineAndIsConsumed) {
    EXPECT_EQ(State(), "Idle");
    anim->SetTrigger("Jump");
    // GetBool also reads triggers, which lets the test see whether one is still pending or has
    // been used by a transition.
    EXPECT_TRUE(anim->GetBool("Jump"));
    Step();
    EXPECT_EQ(State(), "Jump");
    EXPECT_FALSE(anim->GetBool("Jump")) << "the transition used the trigger up";
    // 0.5 s is about 0.63 of the 0.8 s clip, so the exit time is not reached. The next 0.4 s
    // brings the total to 0.9 s and passes it.
    Advance(0.5);
    EXPECT_EQ(State(), "Jump");
    Advance(0.4);
    EXPECT_EQ(State(), "Idle") << "back once the 0.8 s jump has played";
    Advance(1);
    EXPECT_EQ(State(), "Idle") << "and no second jump without a new trigger";
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionCanUseIt) {
    anim->SetBool("isWalking", true);
    Step();
    ASSERT_EQ(State(), "Walk");
    anim->SetTrigger("Jump");  // no jump from Walk
    Advance(0.5);
    EXPECT_TRUE(anim->GetBool("Jump"));
    // Two frames are needed. The first takes Walk to Idle with the trigger still pending, and the
    // second takes Idle to Jump. If a layer could chain both transitions in one frame, the Idle
    // check in between would fail.
    anim->SetBool("isWalking", false);
    Step();
    EXPECT_EQ(State(), "Idle");
    Step();
    EXPECT_EQ(State(), "Jump");

    // One second outlasts the 0.8 s jump, so the layer is back in Idle, where a pending Jump would
    // be taken at once. Only then does the set and reset pair prove anything.
    Advance(1);
    anim->SetTrigger("Jump");
    anim->ResetTrigger("Jump");
    Advance(0.5);
    EXPECT_EQ(State(), "Idle") << "a reset trigger is gone";
}

TEST_F(AnimatorTest, AnyStateTransitionOnAnInteger) {
    anim->SetBool("isWalking", true);
    Step();
    // The layer stands in Walk here, which has no transition of its own to Dance, so only the
    // any-state transition can bring it there.
    anim->SetInteger("Mode", 2);
    Step();
    EXPECT_EQ(State(), "Dance");
    // One second of the 3 s clip is a normalized time of about 0.33, just above the 0.3 checked
    // below. Re-entering Dance on each frame would keep the time near zero, which the name check
    // alone would not notice.
    Advance(1);
    EXPECT_EQ(State(), "Dance") << "an any-state transition does not re-enter the current state";
    EXPECT_GT(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.3f);
    // isWalking is still true, so a further frame would go on from Idle to Walk. A single Step
    // stops at the state under test.
    anim->SetInteger("Mode", 0);
    Step();
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(anim->GetInteger("Mode"), 0);
}

TEST_F(AnimatorTest, StateLengthAndTimeOnLayerOne) {
    EXPECT_EQ(anim->layerCount(), 2);
    EXPECT_EQ(anim->GetLayerIndex("Spider"), 1);
    // The info is a copy taken at this moment and does not follow the animator, so it has to be
    // fetched again after time has moved.
    AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(1);
    EXPECT_TRUE(info.IsName("Hang"));
    anim->SetTrigger("SpiderReach");
    Step();
    Advance(0.5);
    info = anim->GetCurrentAnimatorStateInfo(1);
    EXPECT_TRUE(info.IsName("Reach"));
    // IsName accepts the bare state name as well as the layer name, a dot and the state name. With
    // a prefix, the layer has to match too.
    EXPECT_TRUE(info.IsName("Spider.Reach"));
    EXPECT_FALSE(info.IsName("Base.Reach"));
    EXPECT_FLOAT_EQ(info.length, 1.25f);
    // Normalized time is elapsed time over clip length, here 0.5 / 1.25 = 0.4. The tolerance of
    // 0.02 equals 25 ms of this clip and leaves room for frame steps.
    EXPECT_NEAR(info.normalizedTime, 0.5f / 1.25f, 0.02f);
    EXPECT_EQ(State(0), "Idle") << "layers run side by side";
}

TEST_F(AnimatorTest, SwitchedOffAnimatorKeepsItsStateAndTime) {
    anim->SetBool("isWalking", true);
    Step();
    Advance(0.3);
    const AnimatorStateInfo before = anim->GetCurrentAnimatorStateInfo(0);
    ASSERT_EQ(before.name, "Walk");
    anim->SetEnabled(false);
    // The setter still stores the value while the animator is off, but no transition looks at it.
    // Walk is kept through 2 s, twice its length, and left on the first frame after switching on.
    anim->SetBool("isWalking", false);
    Advance(2);
    AnimatorStateInfo frozen = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(frozen.name, "Walk");
    EXPECT_FLOAT_EQ(frozen.normalizedTime, before.normalizedTime);
    anim->SetEnabled(true);
    Step();
    EXPECT_EQ(State(), "Idle") << "a parameter set while off counts once it runs again";
}

TEST_F(AnimatorTest, AnimatorTimeIsGameTime) {
    anim->SetTrigger("SpiderReach");
    Step();
    // Reach plays once and has no transition out, so the later readings belong to the same pass
    // and can be compared with this one.
    const float t0 = anim->GetCurrentAnimatorStateInfo(1).normalizedTime;
    Time::SetTimeScale(0);
    Advance(1);
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(1).normalizedTime, t0);
    Time::SetTimeScale(1);
    anim->SetSpeed(2);
    // At speed 2, 0.25 s of game time plays 0.5 s of the clip, which adds 0.5 / 1.25 = 0.4 to the
    // normalized time.
    Advance(0.25);
    EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(1).normalizedTime, t0 + 0.5f / 1.25f, 0.03f);
}

TEST_F(AnimatorTest, DampedFloatApproachesItsTarget) {
    const float dt = 1.0f / 60.0f;
    // The damped form moves the value part of the way to the target, using the damping time of 0.2
    // s and the time step passed in. No engine frame runs in this test, so progress comes from the
    // calls alone.
    anim->SetFloat("Speed", 1.0f, 0.2f, dt);
    const float first = anim->GetFloat("Speed");
    EXPECT_GT(first, 0.0f);
    EXPECT_LT(first, 0.5f);
    // Sixty calls of 1/60 s make one second, five times the damping time, which is enough to come
    // within 0.02 of the target.
    for (int i = 0; i < 60; ++i) anim->SetFloat("Speed", 1.0f, 0.2f, dt);
    EXPECT_NEAR(anim->GetFloat("Speed"), 1.0f, 0.02f);
    // Without a damping time the value is set at once, with no trace of the damped movement before
    // it.
    anim->SetFloat("Speed", 0.25f);
    EXPECT_FLOAT_EQ(anim->GetFloat("Speed"), 0.25f);
}

TEST_F(AnimatorTest, UnknownParameterWarnsOncePerName) {
    for (int i = 0; i < 5; ++i) {
        anim->SetBool("IsFlying", true);
        EXPECT_FALSE(anim->GetBool("IsFlying"));
    }
    anim->SetTrigger("Explode");
    // A parameter is looked up by name and type together, so a known name with the wrong type is
    // reported as missing, and the bool keeps its value. That is why the state is still Idle after
    // the Step.
    anim->SetFloat("isWalking", 3);  // a bool, not a float
    Step();
    EXPECT_EQ(log->Count(LogType::Warning, "'IsFlying'"), 1) << log->Dump();
    EXPECT_EQ(log->Count(LogType::Warning, "'Explode'"), 1);
    EXPECT_EQ(log->Count(LogType::Warning, "'isWalking' does not exist as a Float"), 1);
    // This total has to be taken before the request for layer 5 below, which logs a warning of its
    // own.
    EXPECT_EQ(log->Count(LogType::Warning), 3);
    EXPECT_EQ(State(), "Idle");
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(5).name.empty());
    EXPECT_EQ(log->Count(LogType::Warning, "layer 5 does not exist"), 1);
}

TEST_F(AnimatorTest, AnimatorWithoutControllerIgnoresCalls) {
    auto* bare = GameObject::Create("Bare")->AddComponent<Animator>();
    bare->SetTrigger("Jump");
    // The repeated call shows that the missing controller is reported once per animator and not
    // once per call.
    bare->SetTrigger("Jump");
    Step();
    EXPECT_EQ(bare->layerCount(), 0);
    EXPECT_EQ(log->Count(LogType::Warning, "'Bare': no controller"), 1) << log->Dump();
}

TEST_F(AnimatorTest, BrokenControllerDataIsReportedAndItsTransitionsDropped) {
    ExpectLog(LogType::Error, "AnimatorController 'Broken'");
    auto c = std::make_shared<AnimatorController>();
    c->name = "Broken";
    c->AddBool("Go");
    auto& l = c->AddLayer("Base");
    l.AddState("A", 1);
    // Each of these three transitions has one fault: an unknown destination, an unknown source,
    // and a condition on an unknown parameter. The rest of each is valid, so the three errors
    // counted below map one to one onto them.
    l.AddTransition("A", "Nowhere").When(Mode::If, "Go");
    l.AddTransition("Ghost", "A");
    l.AddTransition("A", "A").When(Mode::If, "Missing");
    anim->SetRuntimeAnimatorController(c);
    // With Go set, the condition of the transition to "Nowhere" holds, so the layer would try to
    // leave A if that transition had been kept.
    anim->SetBool("Go", true);
    Advance(0.5);
    EXPECT_EQ(State(), "A");
    EXPECT_EQ(log->Count(LogType::Error, "AnimatorController 'Broken'"), 3) << log->Dump();
    EXPECT_TRUE(log->Contains("unknown destination state"));
    EXPECT_TRUE(log->Contains("unknown source state"));
    EXPECT_TRUE(log->Contains("unknown parameter 'Missing'"));
}

TEST_F(AnimatorTest, PlayJumpsToAState) {
    // Layer -1 names no particular layer, and the state is found on layer 0. Play takes effect at
    // once, without a Step, and the last argument is a normalized time: 0.5 of the 3 s clip is 1.5
    // s.
    anim->Play("Dance", -1, 0.5f);
    EXPECT_EQ(State(), "Dance");
    EXPECT_FLOAT_EQ(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
    // Reach exists on layer 1 only. An explicit layer is taken literally, with no search of the
    // others.
    anim->Play("Reach", 0);
    EXPECT_EQ(log->Count(LogType::Warning, "state 'Reach' does not exist on layer 0"), 1);
}

// ---------------------------------------------------------------- conditions and exit times

struct ConditionCase {
    // Becomes the last part of the test's name, so it has to be unique and may hold only
    // characters that GoogleTest accepts in names.
    const char* name;
    Mode mode;
    AnimatorControllerParameterType type;
    // One float serves all four parameter types: it is cast for Int, and for Bool and Trigger
    // anything but zero means set.
    float value;
    // Compared with value by the numeric modes. The If and IfNot cases leave it at 0.
    float threshold;
    bool taken;
};

class AnimatorConditionTest : public testing_support::EngineTest,
                              public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(AnimatorConditionTest, TransitionIsTakenExactlyWhenItsConditionHolds) {
    const ConditionCase& k = GetParam();
    auto c = std::make_shared<AnimatorController>();
    AnimatorControllerParameter p;
    p.name = "P";
    p.type = k.type;
    // The parameter is added to the list directly because its type is only known from the test
    // case, while the Add helpers each fix one type.
    c->parameters.push_back(p);
    auto& l = c->AddLayer("Base");
    l.AddState("From", 1);
    l.AddState("To", 1);
    l.AddTransition("From", "To").When(k.mode, "P", k.threshold);
    auto* a = GameObject::Create("A")->AddComponent<Animator>();
    a->SetRuntimeAnimatorController(c);
    switch (k.type) {
        case AnimatorControllerParameterType::Float:
            a->SetFloat("P", k.value);
            break;
        case AnimatorControllerParameterType::Int:
            a->SetInteger("P", static_cast<int>(k.value));
            break;
        case AnimatorControllerParameterType::Bool:
            a->SetBool("P", k.value != 0);
            break;
        case AnimatorControllerParameterType::Trigger:
            // SetTrigger takes no value, so the unset case is made by not calling it.
            if (k.value != 0) a->SetTrigger("P");
            break;
    }
    Step();
    EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).IsName("To"), k.taken);
}

using T = AnimatorControllerParameterType;
// FloatAtThreshold pins down that Greater is strict: 0.5 against 0.5 is not taken. Greater and
// NotEqual also run on Int, 4 against 3, so the comparisons are not tied to one parameter type.
INSTANTIATE_TEST_SUITE_P(Cases, AnimatorConditionTest,
                         ::testing::Values(ConditionCase{"BoolSet", Mode::If, T::Bool, 1, 0, true},
                                           ConditionCase{"BoolClear", Mode::If, T::Bool, 0, 0, false},
                                           ConditionCase{"IfNotClear", Mode::IfNot, T::Bool, 0, 0, true},
                                           ConditionCase{"TriggerSet", Mode::If, T::Trigger, 1, 0, true},
                                           ConditionCase{"TriggerUnset", Mode::If, T::Trigger, 0, 0, false},
                                           ConditionCase{"FloatAbove", Mode::Greater, T::Float, 0.6f, 0.5f, true},
                                           ConditionCase{"FloatAtThreshold", Mode::Greater, T::Float, 0.5f, 0.5f,
                                                         false},
                                           ConditionCase{"FloatBelow", Mode::Less, T::Float, 0.1f, 0.5f, true},
                                           ConditionCase{"IntEquals", Mode::Equals, T::Int, 3, 3, true},
                                           ConditionCase{"IntDiffers", Mode::Equals, T::Int, 4, 3, false},
                                           ConditionCase{"IntNotEqual", Mode::NotEqual, T::Int, 4, 3, true},
                                           ConditionCase{"IntGreater", Mode::Greater, T::Int, 4, 3, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(AnimatorTest, ExitTimeOfALoopingStateComesRoundOncePerLoop) {
    auto c = std::make_shared<AnimatorController>();
    c->AddBool("Stop");
    auto& l = c->AddLayer("Base");
    l.AddState("Loop", 1.0f);
    l.AddState("End", 1.0f);
    // Condition and exit time must hold together. An exit time of 0.5 on a looping 1 s clip gives
    // exit points at 0.5, 1.5, 2.5 and so on.
    l.AddTransition("Loop", "End").When(Mode::If, "Stop").WithExitTime(0.5f);
    anim->SetRuntimeAnimatorController(c);
    Advance(1.7);  // past the exit point of the first loop, short of the second
    anim->SetBool("Stop", true);
    // Stop is set at 1.7 s, and this brings the clip to 2.3 s, still short of 2.5. The further 0.3
    // s reaches 2.6 s and lets the transition through.
    Advance(0.6);
    EXPECT_EQ(State(), "Loop") << "waits for the next loop's exit point at 2.5";
    Advance(0.3);
    EXPECT_EQ(State(), "End");
}

// Counts the animation events that reach it by name, and can switch an animator off from one.
class EventListener final : public MonoBehaviour {
public:
    int hits = 0;
    int steps = 0;
    // Not owned, and null when nothing is to be switched off.
    Animator* switchOff = nullptr;  // switched off by the first "Hit"

protected:
    void Awake() override {
        // Events find their method by the name registered here, so it must match the name given to
        // AddEvent. The hit is counted before the other animator is switched off.
        RegisterMethod("Hit", [this] {
            ++hits;
            if (switchOff) switchOff->SetEnabled(false);
        });
        RegisterMethod("Step", [this] { ++steps; });
    }
};

// The base constructor has already installed the character controller, and this one replaces it
// with a small controller built around events. The listener goes on the animator's own object, the
// only one its events reach.
class AnimationEventTest : public AnimatorTest {
protected:
    AnimationEventTest() {
        auto c = std::make_shared<AnimatorController>();
        c->name = "Events";
        c->AddTrigger("Bite");
        auto& l = c->AddLayer("Base");
        // Event times are fractions of the clip and not seconds. In this 1 s clip the two agree,
        // while in the bite 0.4 of 0.5 s is 0.2 s.
        l.AddState("Walk", 1.0f).AddEvent(0.25f, "Step").AddEvent(0.75f, "Step");  // looping
        l.AddState("Bite", 0.5f, false).AddEvent(0.4f, "Hit");                     // at 0.2 s
        l.AddAnyStateTransition("Bite").When(Mode::If, "Bite");
        l.AddTransition("Bite", "Walk").WithExitTime(1.0f);
        anim->SetRuntimeAnimatorController(c);
        listener = anim->gameObject().AddComponent<EventListener>();
    }
    EventListener* listener = nullptr;
};

TEST_F(AnimationEventTest, EventFiresOnceAtItsMomentOfTheClip) {
    anim->SetTrigger("Bite");
    Step();  // into the bite
    Advance(0.18);
    EXPECT_EQ(listener->hits, 0) << "0.18 s into a 0.5-s clip, short of 0.4 of it";
    // 0.23 s is 0.46 of the clip, just past the event at 0.4. The next 0.2 s leads to 0.86, still
    // inside the same pass.
    Advance(0.05);
    EXPECT_EQ(listener->hits, 1);
    Advance(0.2);
    EXPECT_EQ(listener->hits, 1) << "once per pass";
    // The bite is still playing and cannot be re-entered, so the trigger waits. The clip ends
    // about 0.07 s later, the layer returns to Walk and bites again, and the second event follows
    // 0.2 s into that pass, well within the half second.
    anim->SetTrigger("Bite");
    Advance(0.5);
    EXPECT_EQ(listener->hits, 2) << "the next bite is a new pass";
}

TEST_F(AnimationEventTest, LoopingStateFiresOnEveryLoopAndNotWhileFrozen) {
    // The events lie at 0.25, 0.75, 1.25 and 1.75 s, and the next one, at 2.25 s, is not yet
    // reached.
    Advance(2.1);
    EXPECT_EQ(listener->steps, 4) << "two moments a loop, two loops";
    anim->SetEnabled(false);
    Advance(2);
    EXPECT_EQ(listener->steps, 4) << "a switched-off animator calls nothing";
    anim->SetEnabled(true);
    // The freeze is held in the animator's name and has to be released with the same pointer.
    Time::Freeze(anim);
    Advance(2);
    EXPECT_EQ(listener->steps, 4) << "nor does one at a frozen game time";
    Time::ReleaseFreeze(anim);
    Advance(0.5);
    EXPECT_EQ(listener->steps, 5) << "it carries on from where it stood (2.1 -> 2.6 passes 2.25)";
}

TEST_F(AnimationEventTest, EventReachesOnlyTheAnimatorsOwnObject) {
    GameObject* other = GameObject::Create("Bystander");
    // This listener registers the same method names, so only the choice of object keeps it from
    // being called.
    auto* elsewhere = other->AddComponent<EventListener>();
    anim->SetTrigger("Bite");
    Advance(0.5);
    EXPECT_EQ(listener->hits, 1);
    EXPECT_EQ(elsewhere->hits, 0);
}

TEST_F(AnimationEventTest, UnansweredEventWarnsOnceAndSwitchingOffFromAnEventIsSafe) {
    // A disabled listener does not answer, so both bites below go unheard, yet the warning comes
    // once. Its hit count stays at zero for the checks further down.
    listener->SetEnabled(false);
    anim->SetTrigger("Bite");
    Advance(1);
    anim->SetTrigger("Bite");
    Advance(1);
    EXPECT_EQ(log->Count(LogType::Warning, "animation event 'Hit'"), 1);
    // A second animator switched off by the first one's event in the same frame.
    listener->SetEnabled(true);
    GameObject* go2 = GameObject::Create("Second");
    auto* second = go2->AddComponent<Animator>();
    // Both animators run the same controller and are triggered together, so both reach Hit in the
    // same frame. The first one takes its turn first and switches the second off before that one
    // can call its own listener.
    second->SetRuntimeAnimatorController(anim->runtimeAnimatorController());
    auto* l2 = go2->AddComponent<EventListener>();
    listener->switchOff = second;
    anim->SetTrigger("Bite");
    second->SetTrigger("Bite");
    Advance(0.5);
    EXPECT_EQ(listener->hits, 1);
    EXPECT_EQ(l2->hits, 0) << "switched off before its turn came, so nothing of it runs";
    EXPECT_FALSE(second->isActiveAndEnabled());
    // The first animator gets no new trigger, so its listener has no further Hit with which to
    // switch this one off again.
    second->SetEnabled(true);
    second->SetTrigger("Bite");
    Advance(0.5);
    EXPECT_EQ(l2->hits, 1) << "back in the system once switched on";
}

TEST_F(AnimatorTest, EventOutsideItsClipIsReportedAndDropped) {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Bad";
    c->AddLayer("Base").AddState("Idle", 1.0f).AddEvent(1.5f, "Late");
    ExpectLog(LogType::Error, "event 'Late' lies outside its clip");
    anim->SetRuntimeAnimatorController(c);
    // Three seconds are three loops of the clip. Nothing on the object answers "Late", so a kept
    // event would have logged the unanswered-event warning, and its absence shows the event was
    // dropped.
    Advance(3);
    EXPECT_EQ(log->Count(LogType::Warning, "Late"), 0) << "dropped, never fired";
}

}  // namespace
