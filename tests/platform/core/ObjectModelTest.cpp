// Objects, components, lifecycle order, transforms, look-ups, references and handles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/StaticHandle.h"
#include "support/EngineTest.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Pins down the object model by recording what the engine calls and when. Probe components write
// each lifecycle call to the list behind this pointer, and the tests compare that list with the
// exact order expected after activating, stepping or destroying objects. Most checks turn on
// timing: wakes wait for a construction scope to close, and an ordinary destroy waits for the end
// of the frame, so a reference still holds until the next step. Hooks run from inside the handlers
// then try the awkward moments, such as destroying the object whose handler is running. The
// pointer is set only while a fixture lives.
std::vector<std::string>* g_events = nullptr;

class Probe : public MonoBehaviour {
public:
    std::string label = "p";
    int setting = 0;
    // Holds -1 until the wake, so a probe that never woke cannot be confused with one that saw the
    // default setting of 0.
    int settingSeenAtAwake = -1;

protected:
    void Note(const char* what) {
        // The pointer is null once the derived fixture is gone. Probes still alive at that point
        // may get their last calls during the base class's teardown, and these must not write to a
        // dead list.
        if (g_events) g_events->push_back(label + "." + what);
    }
    void Awake() override {
        // Copied at the moment of waking, because the field itself may change later and would no
        // longer show what the wake could see.
        settingSeenAtAwake = setting;
        Note("Awake");
    }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class ObjectModelTest : public EngineTest {
protected:
    ObjectModelTest() { g_events = &events; }
    // Runs before the member list and the base fixture are destroyed, which is what makes the null
    // check in Note() enough.
    ~ObjectModelTest() override { g_events = nullptr; }
    std::vector<std::string> events;
};

TEST_F(ObjectModelTest, LifecycleRunsInEngineOrder) {
    Probe* p = GameObject::Create("a")->AddComponent<Probe>();
    EXPECT_EQ(events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    events.clear();
    // The first step also delivers Start, once and ahead of the first physics step, not at the
    // time the component is added.
    Step(0.02);  // exactly one physics step
    EXPECT_EQ(events, (std::vector<std::string>{"p.Start", "p.FixedUpdate", "p.Update", "p.LateUpdate"}));
    events.clear();
    Destroy(&p->gameObject());
    EXPECT_TRUE(events.empty()) << "destroy waits for the end of the frame";
    // At 0.01 s this frame is shorter than a physics step, so no FixedUpdate appears. The object
    // marked for destruction still gets its full update, then OnDisable before OnDestroy.
    Step(0.01);
    EXPECT_EQ(events, (std::vector<std::string>{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
}

TEST_F(ObjectModelTest, InactiveObjectWakesOnFirstActivation) {
    GameObject* go = GameObject::Create("a");
    go->SetActive(false);
    // Adding to an inactive object runs no handler at all; the wake is kept until the object is
    // first activated.
    go->AddComponent<Probe>();
    EXPECT_TRUE(events.empty());
    go->SetActive(true);
    EXPECT_EQ(events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(ObjectModelTest, ConstructionScopeDefersWakeSoSettingsAreSeen) {
    Probe* p;
    {
        ConstructionScope scope;
        p = GameObject::Create("a")->AddComponent<Probe>();
        // Possible only because the wake is still pending. Without the scope, AddComponent would
        // have woken the probe at once and it would have seen 0.
        p->setting = 42;
        EXPECT_TRUE(events.empty());
    }
    EXPECT_EQ(p->settingSeenAtAwake, 42);
}

TEST_F(ObjectModelTest, ActiveInHierarchyFollowsParentsAndNotifies) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform().SetParent(&parent->transform());
    Probe* p = child->AddComponent<Probe>();
    p->label = "c";
    events.clear();
    parent->SetActive(false);
    // The child's own switch stays on; only the combined state with its parents changes. That is
    // why activating the parent again brings the child back without touching it.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable"}));
    parent->SetActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    // Disabling the component alone stops its steps but not its object.
    p->SetEnabled(false);
    // Cleared after the disabling, which itself notes an OnDisable. The step must then add
    // nothing, not even the Start that this probe has not had yet.
    events.clear();
    Step();
    EXPECT_TRUE(events.empty());
}

TEST_F(ObjectModelTest, WorldTransformComposesThroughParents) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = GameObject::Create("child");
    // Passing false keeps the local values, so the child takes on the parent's position, turn and
    // scale.
    child->transform().SetParent(&parent->transform(), false);
    child->transform().SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by 90 degrees about y to (2, 0, 0), and
    // moved by the parent's (10, 0, 0) to (12, 0, 0). Any other order of these steps gives a
    // different point.
    Vector3 w = child->transform().position();
    EXPECT_NEAR(w.x, 12, 1e-4);
    EXPECT_NEAR(w.z, 0, 1e-4);
    // Re-parenting with world position kept.
    child->transform().SetParent(nullptr, true);
    EXPECT_NEAR(child->transform().position().x, 12, 1e-4);
    // Without a parent the child has to carry the scale of 2 itself, or it would shrink when let
    // go.
    EXPECT_NEAR(child->transform().lossyScale().x, 2, 1e-4);
    // The angles have to come back as they went in, which fails if the two conversions disagree
    // about the order of the axes.
    Vector3 e = Quaternion::Euler(10, 20, 30).eulerAngles();
    EXPECT_NEAR(e.x, 10, 1e-3);
    EXPECT_NEAR(e.y, 20, 1e-3);
    EXPECT_NEAR(e.z, 30, 1e-3);
}

TEST_F(ObjectModelTest, LookUpsHonourInactiveFlag) {
    GameObject* root = GameObject::Create("root");
    GameObject* hidden = GameObject::Create("hidden");
    hidden->transform().SetParent(&root->transform());
    Probe* p = hidden->AddComponent<Probe>();
    hidden->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Probe>(true), p);
    EXPECT_EQ(FindObjectOfType<Probe>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Probe>(true), p);
    EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 1u);
    // The look-up by path from a transform also finds inactive children, while GameObject::Find
    // skips them, as the checks below show.
    EXPECT_EQ(root->transform().Find("hidden"), &hidden->transform());
    EXPECT_EQ(root->transform().Find("nothing/here"), nullptr);
    EXPECT_EQ(GameObject::Find("hidden"), nullptr);
    EXPECT_EQ(GameObject::Find("root"), root);
    EXPECT_EQ(log->entries.size(), 0u) << "a look-up that finds nothing is an answer, not an error";
}

TEST_F(ObjectModelTest, ReferenceToDestroyedComponentReadsEmpty) {
    GameObject* go = GameObject::Create("a");
    Probe* p = go->AddComponent<Probe>();
    // One reference to the component and one to its object: destroying the component must empty
    // the first and leave the second alone.
    Ref<Probe> ref(p);
    Ref<GameObject> objRef(go);
    Destroy(p);
    EXPECT_TRUE(ref) << "still there until the end of the frame";
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(objRef);
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);
}

// Each number makes a distinct type, which gives the tests as many component types as they need.
template <int N>
class Tagged : public MonoBehaviour {};

// Asks for the object's Probe while it is being destroyed, and tells what it found.
class AsksOnDestroy : public MonoBehaviour {
public:
    // Optional; gets the result of the look-up, which may be null.
    std::function<void(Probe*)> report;

protected:
    void OnDestroy() override {
        if (report) report(GetComponent<Probe>());
    }
};

// Look-ups are remembered per object; every answer must still follow the component list: added
// components, a component being destroyed (not found from its own handlers on), base classes,
// and more types asked about than are remembered.
TEST_F(ObjectModelTest, LookUpsFollowTheComponentListThroughAddsAndDestroys) {
    GameObject* go = GameObject::Create("a");
    Probe* first = go->AddComponent<Probe>();
    EXPECT_EQ(go->GetComponent<Probe>(), first);
    // This failed look-up matters for the next lines: a remembered "none" must be dropped when a
    // component of that type is added.
    EXPECT_EQ(go->GetComponent<Tagged<0>>(), nullptr);
    auto* tagged = go->AddComponent<Tagged<0>>();
    EXPECT_EQ(go->GetComponent<Tagged<0>>(), tagged) << "added after a look-up that found none";
    Probe* second = go->AddComponent<Probe>();
    EXPECT_EQ(go->GetComponent<Probe>(), first) << "the first of its type";
    // Both probes and the tagged component derive from this base, and the answer is the one added
    // first.
    EXPECT_EQ(go->GetComponent<MonoBehaviour>(), first) << "by base class";
    const Probe* constFirst = static_cast<const GameObject*>(go)->GetComponent<const Probe>();
    EXPECT_EQ(constFirst, first);

    Destroy(first);
    EXPECT_EQ(go->GetComponent<Probe>(), first) << "until the end of the frame";
    Step();
    // The answer moves on to the next probe in the list. A remembered pointer to the first one
    // would be dangling here.
    EXPECT_EQ(go->GetComponent<Probe>(), second);
    Destroy(second);
    Step();
    EXPECT_EQ(go->GetComponent<Probe>(), nullptr);

    // Ten types asked about, more than are remembered: every answer stays right.
    GameObject* many = GameObject::Create("many");
    auto* t1 = many->AddComponent<Tagged<1>>();
    auto* t5 = many->AddComponent<Tagged<5>>();
    auto* t9 = many->AddComponent<Tagged<9>>();
    // Later rounds ask again for types whose remembered answers may have been pushed out by
    // others, with the hits on 1, 5 and 9 spread among the misses.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(many->GetComponent<Tagged<0>>(), nullptr);
        EXPECT_EQ(many->GetComponent<Tagged<1>>(), t1);
        EXPECT_EQ(many->GetComponent<Tagged<2>>(), nullptr);
        EXPECT_EQ(many->GetComponent<Tagged<3>>(), nullptr);
        EXPECT_EQ(many->GetComponent<Tagged<4>>(), nullptr);
        EXPECT_EQ(many->GetComponent<Tagged<5>>(), t5);
        EXPECT_EQ(many->GetComponent<Tagged<6>>(), nullptr);
        EXPECT_EQ(many->GetComponent<Tagged<7>>(), nullptr);
        EXPECT_EQ(many->GetComponent<Tagged<8>>(), nullptr);
        EXPECT_EQ(many->GetComponent<Tagged<9>>(), t9);
    }
}

// An object torn down takes its components one by one: a handler of a later one no longer finds
// an earlier one, though it was found (and remembered) just before.
TEST_F(ObjectModelTest, AComponentBeingDestroyedIsNotFoundFromLaterHandlers) {
    GameObject* go = GameObject::Create("a");
    go->AddComponent<Probe>();
    // Added after the probe, so the probe has already been taken down when this handler runs.
    auto* asker = go->AddComponent<AsksOnDestroy>();
    // Tells a look-up that found nothing apart from a handler that never ran, since both would
    // leave the pointer null.
    bool asked = false;
    Probe* seen = nullptr;
    asker->report = [&](Probe* p) {
        asked = true;
        seen = p;
    };
    // Makes the object remember the probe just before the teardown; without this the look-up in
    // the handler might be right by accident.
    EXPECT_NE(go->GetComponent<Probe>(), nullptr);
    Destroy(go);
    Step();
    EXPECT_TRUE(asked);
    EXPECT_EQ(seen, nullptr);
}

TEST_F(ObjectModelTest, DestroyingParentDestroysChildren) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child");
    child->transform().SetParent(&parent->transform());
    Ref<GameObject> c(child);
    Destroy(parent);
    Step();
    EXPECT_FALSE(c);
}

TEST_F(ObjectModelTest, DelayedDestroyRunsOnGameTime) {
    Ref<GameObject> go(GameObject::Create("a"));
    Destroy(go.get(), 1.0f);
    // Nine frames of 0.1 s stop at 0.9 s, short of the delay; two more reach 1.1 s and pass it.
    Advance(0.9, 0.1);
    EXPECT_TRUE(go);
    Advance(0.2, 0.1);
    EXPECT_FALSE(go);
}

// Many waiting, asked for out of time order: each goes at its own time, those due in the same
// frame in the order they were asked for, and one already gone by other means is skipped.
TEST_F(ObjectModelTest, DelayedDestroysGoInTimeOrder) {
    std::vector<std::string> order;
    struct Recorder : MonoBehaviour {
        std::vector<std::string>* order = nullptr;
        void OnDestroy() override { order->push_back(gameObject().name()); }
    };
    // Each object notes its own name when destroyed. The list is handed over before the delayed
    // destroy is asked for, as the handler uses the pointer unchecked.
    auto make = [&](const char* name, float delay) {
        GameObject* go = GameObject::Create(name);
        go->AddComponent<Recorder>()->order = &order;
        Destroy(go, delay);
        return go;
    };
    make("late", 0.55f);
    make("first", 0.15f);
    make("sameFrameA", 0.35f);
    GameObject* gone = make("gone", 0.25f);
    make("sameFrameB", 0.32f);
    // Overrides the delay of 0.25 s: the object goes in the first frame. Its older request is
    // still waiting and must be passed over when its time comes.
    Destroy(gone);
    Step(0.1);
    ASSERT_EQ(order, (std::vector<std::string>{"gone"}));
    Step(0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"gone", "first"}));
    // Both are due in the frame that ends at 0.4 s. A was asked for first and goes first, although
    // its 0.35 s is later than B's 0.32 s.
    Advance(0.2, 0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"gone", "first", "sameFrameA", "sameFrameB"}));
    Advance(0.3, 0.1);
    EXPECT_EQ(order, (std::vector<std::string>{"gone", "first", "sameFrameA", "sameFrameB", "late"}));
}

TEST_F(ObjectModelTest, InstantiateBuildsTemplateAndPlacesIt) {
    ExpectLog(LogType::Error, "template is empty");
    // A template is a function that builds the object. It runs once for each Instantiate, so the
    // copies share nothing.
    Prefab box = [] {
        GameObject* go = GameObject::Create("Box");
        Probe* p = go->AddComponent<Probe>();
        p->setting = 7;
        return go;
    };
    GameObject* a = Instantiate(box, {1, 2, 3});
    GameObject* b = Instantiate(box);
    ASSERT_NE(a, b);
    EXPECT_EQ(a->transform().position(), (Vector3{1, 2, 3}));
    // The wake saw 7, so it waited until the builder had finished, although the builder opens no
    // construction scope itself.
    EXPECT_EQ(a->GetComponent<Probe>()->settingSeenAtAwake, 7);
    // An empty template gives null and one logged error, so a caller has to be ready for a null
    // result.
    EXPECT_EQ(Instantiate(Prefab{}), nullptr);
    EXPECT_EQ(log->Count(LogType::Error, "template is empty"), 1);
}

// A behaviour whose lifecycle handlers run a test's hook after noting the call.
class Hooked : public Probe {
public:
    // Unset hooks are skipped. A set hook runs after the probe has noted the call, so in the list
    // a handler's own entry comes before whatever its hook causes.
    std::function<void(Hooked&)> onAwake, onEnable, onDisable, onDestroy;

protected:
    void Awake() override {
        Probe::Awake();
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override {
        Probe::OnEnable();
        if (onEnable) onEnable(*this);
    }
    void OnDisable() override {
        Probe::OnDisable();
        if (onDisable) onDisable(*this);
    }
    void OnDestroy() override {
        Probe::OnDestroy();
        if (onDestroy) onDestroy(*this);
    }
};

TEST_F(ObjectModelTest, EnableAndDisableNoticesAlternateWhateverHandlersToggle) {
    // Handlers that subscribe in OnEnable and unsubscribe in OnDisable rely on the two alternating.
    struct Case {
        const char* name;
        bool startInactive;                          // the components wake during the action
        void (*arrange)(GameObject* go, Hooked* a);  // events before the action are not kept
        void (*act)(GameObject* go);
        std::vector<std::string> expected;
    };
    // In the first two cases "b" appears nowhere: "a" turns the object back before the engine
    // reaches "b", which must then get no notice, as nothing changed for it. In the last two, "a"
    // has at most one OnEnable, decided by its state when its wake ends.
    const Case cases[] = {
        {"object reactivated from a disable handler",
         false,
         [](GameObject*, Hooked* a) { a->onDisable = [](Hooked& h) { h.gameObject().SetActive(true); }; },
         [](GameObject* go) { go->SetActive(false); },
         {"a.OnDisable", "a.OnEnable"}},
        {"object deactivated from an enable handler",
         false,
         [](GameObject* go, Hooked* a) {
             // Deactivated before the hook is set, so that the action below is an activation; the
             // notice caused here is cleared before the comparison.
             go->SetActive(false);
             a->onEnable = [](Hooked& h) { h.gameObject().SetActive(false); };
         },
         [](GameObject* go) { go->SetActive(true); },
         {"a.OnEnable", "a.OnDisable"}},
        {"behaviour disabled in its own wake",
         true,
         [](GameObject*, Hooked* a) { a->onAwake = [](Hooked& h) { h.SetEnabled(false); }; },
         [](GameObject* go) { go->SetActive(true); },
         {"a.Awake", "b.Awake", "b.OnEnable"}},
        {"behaviour disabled and enabled again in its own wake",
         true,
         [](GameObject*, Hooked* a) {
             a->onAwake = [](Hooked& h) {
                 h.SetEnabled(false);
                 h.SetEnabled(true);
             };
         },
         [](GameObject* go) { go->SetActive(true); },
         {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* go = GameObject::Create(c.name);
        // Needed for hooks on the wake: on an active object the wake would be over before the hook
        // could be set.
        if (c.startInactive) go->SetActive(false);
        Hooked* a = go->AddComponent<Hooked>();
        a->label = "a";
        go->AddComponent<Hooked>()->label = "b";
        c.arrange(go, a);
        events.clear();
        c.act(go);
        EXPECT_EQ(events, c.expected);
        // The objects live on after their case. Without this, hooks that switch the object on or
        // off would run again when the test is taken down.
        a->onAwake = a->onEnable = a->onDisable = nullptr;
    }
}

TEST_F(ObjectModelTest, ObjectActivatedInsideConstructionScopeWakesWhenItCloses) {
    GameObject* go = GameObject::Create("hidden");
    go->SetActive(false);
    Probe* p = go->AddComponent<Probe>();
    {
        ConstructionScope scope;
        // Activation normally wakes at once, as shown earlier; an open scope holds back this wake
        // too, not only those of newly added components.
        go->SetActive(true);
        EXPECT_TRUE(events.empty()) << "wakes wait for the scope";
    }
    EXPECT_TRUE(p->awoken());
    EXPECT_EQ(events, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
}

TEST_F(ObjectModelTest, DestroyImmediateFromDestroyHandlerNeverFreesTheRunningComponent) {
    ExpectLog(LogType::Error, "multiple times");
    struct Case {
        const char* name;
        bool destroyComponentOnly;  // the frame destroys the component alone, not its object
        // Runs inside OnDestroy and asks for an object that contains the running component.
        // Freeing it at once would pull the memory from under the handler.
        void (*handler)(Hooked&);
        const char* logged;
    };
    const Case cases[] = {
        {"own object while it is destroyed", false, [](Hooked& h) { DestroyImmediate(&h.gameObject()); },
         "multiple times"},
        {"own object while only the component is destroyed", true, [](Hooked& h) { DestroyImmediate(&h.gameObject()); },
         "at the end of the frame"},
        {"parent while only the child's component is destroyed", true,
         [](Hooked& h) { DestroyImmediate(&h.transform().parent()->gameObject()); }, "at the end of the frame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the messages of earlier cases, since two of the cases expect the same text.
        log->entries.clear();
        GameObject* parent = GameObject::Create("parent");
        GameObject* go = GameObject::Create("child");
        go->transform().SetParent(&parent->transform());
        Hooked* h = go->AddComponent<Hooked>();
        // Comes after the hooked component, so it shows that the teardown goes on past the handler
        // and reaches each component exactly once.
        go->AddComponent<Probe>()->label = "sibling";
        h->onDestroy = c.handler;
        Ref<GameObject> parentRef(parent), goRef(go);
        if (c.destroyComponentOnly)
            Destroy(h);
        else
            Destroy(parent);
        events.clear();
        Step();
        // Holds for all cases after a single step: a request put off by the engine is still
        // carried out within the same frame.
        EXPECT_FALSE(goRef);
        EXPECT_EQ(std::count(events.begin(), events.end(), "p.OnDestroy"), 1) << "the handler ran once";
        EXPECT_EQ(std::count(events.begin(), events.end(), "sibling.OnDestroy"), 1);
        EXPECT_TRUE(log->Contains(c.logged)) << log->Dump();
        // Only the case that destroys the child alone leaves the parent behind. The check goes
        // through the reference because the plain pointer is dangling in the others.
        if (parentRef) Destroy(parent);
        Step();
    }
}

TEST_F(ObjectModelTest, DestroyImmediateFromLifecycleHandlerNeverFreesTheRunningComponent) {
    // Each case destroys something at once from a wake, enable or disable handler and returns
    // what must be gone by the end of the frame. Freeing it while the engine still walks the
    // handlers' object or its children would be a use after free.
    struct Case {
        const char* name;
        // The reference is of the base type, so a case can return either an object or a component.
        Ref<Object> (*act)();
    };
    const Case cases[] = {
        {"sibling, from a disable handler while the parent deactivates",
         [] {
             GameObject* parent = GameObject::Create("parent");
             GameObject* a = GameObject::Create("a");
             GameObject* b = GameObject::Create("b");
             a->transform().SetParent(&parent->transform());
             b->transform().SetParent(&parent->transform());
             // The parent is walking its children when this frees the next one, so a walk that had
             // already taken hold of "b" would step into freed memory.
             a->AddComponent<Hooked>()->onDisable = [b](Hooked&) { DestroyImmediate(b); };
             b->AddComponent<Probe>();
             Ref<Object> ref(b);
             parent->SetActive(false);
             return ref;
         }},
        {"own object, from a disable handler",
         [] {
             GameObject* go = GameObject::Create("go");
             go->AddComponent<Hooked>()->onDisable = [](Hooked& h) { DestroyImmediate(&h.gameObject()); };
             go->AddComponent<Probe>();
             Ref<Object> ref(go);
             go->SetActive(false);
             return ref;
         }},
        {"own component, from a disable handler",
         [] {
             GameObject* go = GameObject::Create("go");
             Hooked* h = go->AddComponent<Hooked>();
             h->onDisable = [](Hooked& self) { DestroyImmediate(&self); };
             go->AddComponent<Probe>();
             Ref<Object> ref(h);
             go->SetActive(false);
             return ref;
         }},
        {"own object, from a wake on first activation",
         [] {
             GameObject* go = GameObject::Create("go");
             // Puts the wake off until SetActive below, so that it runs while the object is being
             // activated and not while the component is being added.
             go->SetActive(false);
             go->AddComponent<Hooked>()->onAwake = [](Hooked& h) { DestroyImmediate(&h.gameObject()); };
             go->AddComponent<Probe>();
             Ref<Object> ref(go);
             go->SetActive(true);
             return ref;
         }},
        {"own object, from a wake when a construction scope closes",
         [] {
             // Declared outside the scope because the destruction happens when the scope closes.
             // It is filled before that, while the object surely exists.
             Ref<Object> go;
             {
                 ConstructionScope scope;
                 GameObject* made = GameObject::Create("go");
                 made->AddComponent<Hooked>()->onAwake = [](Hooked& h) { DestroyImmediate(&h.gameObject()); };
                 go = made;
             }
             return go;
         }},
        {"own component, from an enable handler",
         [] {
             Hooked* h = GameObject::Create("go")->AddComponent<Hooked>();
             Ref<Object> ref(h);
             // The first OnEnable already ran when the component was added. Switching it off,
             // setting the hook and switching it on again gives a second one that the hook can
             // catch.
             h->SetEnabled(false);
             h->onEnable = [](Hooked& self) { DestroyImmediate(&self); };
             h->SetEnabled(true);
             return ref;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Object> target = c.act();
        // Destruction may be put off to protect the running handler, but no further than the end
        // of this frame.
        Step();
        EXPECT_FALSE(target);
    }
}

TEST_F(ObjectModelTest, TemplateInstantiatedInWakeWakesThereAndLaterObjectsWaitForTheWakeToEnd) {
    // A wake that sets a handle after instantiating must finish before the next object of the
    // same batch wakes and reads that handle.
    {
        ConstructionScope scope;
        Hooked* a = GameObject::Create("a")->AddComponent<Hooked>();
        a->label = "a";
        a->onAwake = [this](Hooked&) {
            // The object made here wakes before Instantiate returns, even though "a" is in the
            // middle of its own wake, so a wake can use what it has just made.
            Instantiate([] {
                GameObject* go = GameObject::Create("made");
                go->AddComponent<Probe>()->label = "made";
                return go;
            });
            events.push_back("a.Awake end");
        };
        GameObject::Create("b")->AddComponent<Probe>()->label = "b";
    }
    // "b" belongs to the same batch as "a" but starts only after the whole wake and enable of "a",
    // including everything nested in it.
    EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "made.Awake", "made.OnEnable", "a.Awake end", "a.OnEnable",
                                                "b.Awake", "b.OnEnable"}));
}

// The three handle forms.
class Newest : public MonoBehaviour {
public:
    // Shared by all tests in the program, so it has to read as empty once its instance is gone.
    static StaticHandle<Newest> instance;

protected:
    // Registering in the wake means that the handle is already set when AddComponent returns,
    // unless a scope is open.
    void Awake() override { instance.RegisterNewestWins(this); }
};
StaticHandle<Newest> Newest::instance;

class Made : public MonoBehaviour {
public:
    static StaticHandle<Made> _instance;
    // Returns the registered instance, or makes an object of this name with the component on it.
    // The new component registers itself through its wake.
    static Made* Instance() { return _instance.GetOrCreate("Made"); }

protected:
    void Awake() override { _instance.Register(this); }
};
StaticHandle<Made> Made::_instance;

TEST_F(ObjectModelTest, NewestWinsHandleDestroysTheOlderObject) {
    GameObject* first = GameObject::Create("first");
    first->AddComponent<Newest>();
    Ref<GameObject> firstRef(first);
    Newest* second = GameObject::Create("second")->AddComponent<Newest>();
    // The handle changes over at once, while the older object is gone only after the following
    // step.
    EXPECT_EQ(Newest::instance.Get(), second);
    Step();
    EXPECT_FALSE(firstRef);
    // A second instance on the same object keeps the object.
    Newest* third = second->gameObject().AddComponent<Newest>();
    Step();
    // Here the older component shares its object with the newer one. Destroying that object would
    // take the new instance with it, so the handle just moves on and both components live.
    EXPECT_EQ(Newest::instance.Get(), third);
    EXPECT_TRUE(Ref<Newest>(second));
}

TEST_F(ObjectModelTest, FindOrMakeHandleCreatesNamedObjectOnce) {
    Made* m = Made::Instance();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->gameObject().name(), "Made");
    EXPECT_EQ(Made::Instance(), m);
    Destroy(&m->gameObject());
    Step();
    EXPECT_FALSE(Made::_instance) << "a destroyed instance reads as absent";
    // An emptied handle does not stay empty: the next request makes a new instance.
    EXPECT_NE(Made::Instance(), nullptr);
}

TEST_F(ObjectModelTest, LayerOutsideRangeIsRefused) {
    ExpectLog(LogType::Error, "layer 40 is outside");
    GameObject* go = GameObject::Create("a");
    go->SetLayer(40);
    // The refused value is not clamped or stored; the object keeps its layer 0 and one error is
    // logged.
    EXPECT_EQ(go->layer(), 0);
    EXPECT_EQ(log->Count(LogType::Error, "layer 40"), 1);
}

TEST_F(ObjectModelTest, ExceptionInUpdateIsLoggedAndOthersStillRun) {
    ExpectLog(LogType::Exception, "update failed");
    struct Thrower : MonoBehaviour {
        void Update() override { throw std::runtime_error("update failed"); }
    };
    // Created before the probe, so the exception comes up while another object still has its
    // update ahead in the same frame.
    GameObject::Create("t")->AddComponent<Thrower>();
    GameObject::Create("p")->AddComponent<Probe>();
    events.clear();
    Step();
    EXPECT_EQ(log->Count(LogType::Exception, "update failed"), 1);
    EXPECT_NE(std::find(events.begin(), events.end(), "p.Update"), events.end());
}

// The chain version is what caches of world values trust: every change that can move or scale
// an object, its own or an ancestor's, changes it; reading changes nothing.
TEST_F(ObjectModelTest, ChainVersionChangesWithEveryChangeUpTheChainAndOnlyThen) {
    GameObject* root = GameObject::Create("Root");
    GameObject* mid = GameObject::Create("Mid");
    GameObject* leaf = GameObject::Create("Leaf");
    GameObject* other = GameObject::Create("Other");
    mid->transform().SetParent(&root->transform());
    leaf->transform().SetParent(&mid->transform());
    struct Case {
        const char* name;
        // The changes run in order on the same four objects and build on each other: the last case
        // reaches the leaf only because the one before it moved the leaf under "Other".
        std::function<void()> change;
    } cases[] = {
        {"own local position",
         [&] {
             leaf->transform().SetLocalPosition({1, 0, 0});
         }},
        {"own local rotation",
         [&] {
             leaf->transform().SetLocalRotation(Quaternion::Euler({0, 10, 0}));
         }},
        {"own local scale",
         [&] {
             leaf->transform().SetLocalScale({2, 2, 2});
         }},
        {"own local angles",
         [&] {
             leaf->transform().SetLocalEulerAngles({0, 20, 0});
         }},
        {"own world position",
         [&] {
             leaf->transform().SetPosition({0, 3, 0});
         }},
        {"own world rotation",
         [&] {
             leaf->transform().SetRotation(Quaternion::Euler({5, 0, 0}));
         }},
        {"own local turn",
         [&] {
             leaf->transform().Rotate({0, 5, 0});
         }},
        {"parent moved",
         [&] {
             mid->transform().SetLocalPosition({0, 1, 0});
         }},
        {"grandparent turned",
         [&] {
             root->transform().SetRotation(Quaternion::Euler({0, 45, 0}));
         }},
        {"grandparent scaled",
         [&] {
             root->transform().SetLocalScale({3, 1, 1});
         }},
        {"moved to another parent", [&] { leaf->transform().SetParent(&other->transform(), false); }},
        {"parent's parent changed", [&] { other->transform().SetParent(&root->transform(), false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken anew for each case, so a change is measured against the state left by the previous
        // one.
        const std::uint64_t before = leaf->transform().chainVersion();
        (void)leaf->transform().position();
        (void)leaf->transform().lossyScale();
        // Reading may work out world values behind the scenes, but if that raised the version, a
        // cache would never find its entry valid.
        EXPECT_EQ(leaf->transform().chainVersion(), before) << "reading changed it";
        c.change();
        // Only a difference is required, not a larger number: after a move to another parent the
        // chain consists of other objects, so users should compare for equality.
        EXPECT_NE(leaf->transform().chainVersion(), before);
    }
}

}  // namespace
