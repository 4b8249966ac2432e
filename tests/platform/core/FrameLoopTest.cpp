// The frame loop's per-hook step lists (who is stepped when components are enabled, disabled and
// destroyed in the middle of a pass), hook exceptions naming their component, and the threads the
// kernel accepts calls from.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Steps each frame record their label; `onUpdate` lets one component act on the others mid-pass.
class Stepper : public MonoBehaviour {
public:
    std::string label;
    // Borrowed from the fixture. It must be set before the first frame, because Update uses it
    // without a null check; Make does so.
    std::vector<std::string>* trace = nullptr;
    // Runs after the label is recorded, so a component that disables itself still shows up in that
    // frame's trace.
    std::function<void()> onUpdate;

protected:
    void Update() override {
        trace->push_back(label);
        if (onUpdate) onUpdate();
    }
};

class FrameLoopTest : public EngineTest {
protected:
    // Objects are made one by one in call order, and the expected traces rely on the pass
    // following that order.
    Stepper* Make(const std::string& label) {
        auto* s = GameObject::Create(label)->AddComponent<Stepper>();
        s->label = label;
        s->trace = &trace;
        return s;
    }
    // The trace is emptied first, so the result holds the steps of this one frame.
    std::vector<std::string> Frame() {
        trace.clear();
        Step();
        return trace;
    }
    std::vector<std::string> trace;
};

// The action runs in c's Update, when a and b have stepped and d has not. A change to d can
// therefore show in the same frame, while a change to a, b or c itself shows in the next one.
TEST_F(FrameLoopTest, ChangesDuringAPassActAsAWalkOverEveryComponentInOrderWould) {
    using Act = std::function<void(Stepper * a, Stepper * b, Stepper * c, Stepper * d)>;
    struct Case {
        const char* what;
        Act act;  // run in c's Update
        std::vector<std::string> thisFrame;
        std::vector<std::string> nextFrame;
        // Needed where the action has to undo something: d must have been switched off, and a
        // frame run without it, before c can switch it on again.
        Act before = nullptr;  // run after the first frame, followed by one more
    };
    // Taking the first case: a, b and c record their labels, c then disables d, and the pass
    // reaches d's place and skips it. Both this frame and the next read a, b, c.
    const std::vector<Case> cases = {
        {"disable a later one",
         [](Stepper*, Stepper*, Stepper*, Stepper* d) { d->SetEnabled(false); },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"re-enable a later one",
         [](Stepper*, Stepper*, Stepper*, Stepper* d) { d->SetEnabled(true); },
         {"a", "b", "c", "d"},
         {"a", "b", "c", "d"},
         [](Stepper*, Stepper*, Stepper*, Stepper* d) { d->SetEnabled(false); }},
        {"disable an earlier one",
         [](Stepper* a, Stepper*, Stepper*, Stepper*) { a->SetEnabled(false); },
         {"a", "b", "c", "d"},
         {"b", "c", "d"}},
        {"disable itself",
         [](Stepper*, Stepper*, Stepper* c, Stepper*) { c->SetEnabled(false); },
         {"a", "b", "c", "d"},
         {"a", "b", "d"}},
        {"deactivate a later object",
         [](Stepper*, Stepper*, Stepper*, Stepper* d) { d->gameObject().SetActive(false); },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"destroy a later one now",
         [](Stepper*, Stepper*, Stepper*, Stepper* d) { DestroyImmediate(d); },
         {"a", "b", "c"},
         {"a", "b", "c"}},
        {"destroy an earlier one now",
         [](Stepper*, Stepper* b, Stepper*, Stepper*) { DestroyImmediate(&b->gameObject()); },
         {"a", "b", "c", "d"},
         {"a", "c", "d"}},
        {"destroy at the end of the frame",
         [](Stepper*, Stepper*, Stepper*, Stepper* d) { Destroy(d); },
         {"a", "b", "c", "d"},
         {"a", "b", "c"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // A fresh engine drops the steppers of the case before, which would otherwise step along
        // with the new four.
        RestartEngine();
        Stepper* a = Make("a");
        Stepper* b = Make("b");
        Stepper* c = Make("c");
        Stepper* d = Make("d");
        // One frame runs first so that the four are established members of the pass, not
        // newcomers, when the action happens.
        Step();
        if (k.before) {
            k.before(a, b, c, d);
            Step();
        }
        c->onUpdate = [&k, a, b, c, d] { k.act(a, b, c, d); };
        EXPECT_EQ(Frame(), k.thisFrame);
        // Without this the action would run again in the second frame and blur its result. No case
        // destroys c, so the pointer is still good here.
        c->onUpdate = nullptr;
        EXPECT_EQ(Frame(), k.nextFrame);
    }
}

// The pass has already gone by a's place when b enables it, so a misses this frame. In the next
// one it must come before b again, not at the end of the list.
TEST_F(FrameLoopTest, ComponentReEnabledBehindThePassStepsFromTheNextFrameInItsPlace) {
    Stepper* a = Make("a");
    Stepper* b = Make("b");
    Step();
    a->SetEnabled(false);
    b->onUpdate = [a] { a->SetEnabled(true); };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"b"}));
    b->onUpdate = nullptr;
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b"}));
    // Toggled off and on again within one pass: stepped once, in its place.
    b->onUpdate = [a] {
        a->SetEnabled(false);
        a->SetEnabled(true);
    };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b"}));
}

// Here the change comes between frames. A whole frame without a must not cost it its place ahead
// of b.
TEST_F(FrameLoopTest, ObjectReactivatedAfterAFrameOffStepsAgain) {
    Stepper* a = Make("a");
    Make("b");
    Step();
    a->gameObject().SetActive(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"b"}));
    a->gameObject().SetActive(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"a", "b"}));
}

class Thrower : public MonoBehaviour {
public:
    // Name of the hook that should fail. Left empty it matches none, so the component runs
    // quietly.
    std::string where;

    // The wait comes before the throw, so the exception is raised when the routine is resumed, not
    // while its first part runs.
    Routine Fails() {
        co_await NextFrame{};
        throw std::runtime_error("routine failed");
    }

protected:
    void Awake() override { Throw("Awake"); }
    void Start() override { Throw("Start"); }
    void Update() override { Throw("Update"); }
    void LateUpdate() override { Throw("LateUpdate"); }
    void OnDisable() override { Throw("OnDisable"); }

private:
    void Throw(const char* hook) {
        // One side is a std::string, so this compares the text and not the pointers.
        if (where == hook) throw std::runtime_error(std::string("failed in ") + hook);
    }
};

// Awake is missing from the list because it has already run inside AddComponent by the time the
// hook name is set. The next test covers it with an object that starts inactive.
TEST_F(FrameLoopTest, HookThatThrowsIsLoggedNamingHookComponentAndObject) {
    ExpectLog(LogType::Exception, "failed in ");
    for (const char* hook : {"Start", "Update", "LateUpdate", "OnDisable"}) {
        SCOPED_TRACE(hook);
        RestartEngine();
        GameObject* go = GameObject::Create("Cat");
        auto* t = go->AddComponent<Thrower>();
        t->where = hook;
        // One active frame reaches Start, Update and LateUpdate once each, and the deactivation
        // below reaches OnDisable. The second Step finds the object inactive, so Update cannot
        // throw twice and the count stays at 1.
        Step();
        go->SetActive(false);
        Step();
        // For Update this reads "failed in Update (in Update of", then the type name, then "on
        // 'Cat')".
        const std::string line =
            std::string("failed in ") + hook + " (in " + hook + " of " + t->GetTypeName() + " on 'Cat')";
        EXPECT_EQ(log->Count(LogType::Exception, line), 1) << log->Dump();
    }
}

TEST_F(FrameLoopTest, AwakeAndRoutineExceptionsNameTheirComponentToo) {
    ExpectLog(LogType::Exception, "failed in Awake");
    ExpectLog(LogType::Exception, "routine failed");
    GameObject* go = GameObject::Create("Door");
    // An inactive object holds Awake back, which leaves time to choose the failing hook before the
    // activation triggers it.
    go->SetActive(false);
    auto* t = go->AddComponent<Thrower>();
    t->where = "Awake";
    go->SetActive(true);
    const std::string type = t->GetTypeName();
    EXPECT_EQ(log->Count(LogType::Exception, "failed in Awake (in Awake of " + type + " on 'Door')"), 1) << log->Dump();
    // With no hook set to fail, the routine's exception is the one expected from the coming frame.
    t->where.clear();
    t->StartCoroutine(t->Fails());
    Step();
    EXPECT_EQ(log->Count(LogType::Exception, "routine failed (in a routine of " + type + " on 'Door')"), 1)
        << log->Dump();
}

TEST_F(FrameLoopTest, LogLinesFromAnotherThreadArriveOnTheMainThreadAtTheNextFrame) {
    std::thread::id sinkThread;
    struct ThreadSink final : LogSink {
        // Points at a local of the test and is written only for the worker's message, so other log
        // lines cannot change the result.
        std::thread::id* seen;
        explicit ThreadSink(std::thread::id* s) : seen(s) {}
        void Write(const LogEntry& e) override {
            if (e.message == "from a worker") *seen = std::this_thread::get_id();
        }
    };
    auto sink = std::make_shared<ThreadSink>(&sinkThread);
    GetLogger().AddSink(sink);
    // Joining first means the worker has finished logging. The missing line is then due to the
    // queue and not to a thread that has yet to run.
    std::thread([] { Debug::LogWarning("from a worker"); }).join();
    EXPECT_FALSE(log->Contains("from a worker")) << "queued until the main thread takes it";
    Step();
    // The sink holds a pointer to a local variable, so it has to leave the logger before the test
    // returns.
    GetLogger().RemoveSink(sink);
    EXPECT_EQ(log->Count(LogType::Warning, "from a worker"), 1);
    EXPECT_EQ(sinkThread, std::this_thread::get_id());
}

#ifndef NDEBUG
TEST_F(FrameLoopTest, ObjectModelEnteredOffTheMainThreadAbortsInDebugBuilds) {
    // This style starts the test binary afresh for the child process instead of carrying on from a
    // bare fork, which is fragile once threads are involved.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The thread is created in the child process, so the abort ends that process and the test run
    // goes on.
    EXPECT_DEATH(std::thread([] { GameObject::Create("from a worker"); }).join(),
                 "GameObject::Create was called off the main thread");
}
#endif

}  // namespace
