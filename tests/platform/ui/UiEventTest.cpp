#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/UiEvent.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class Counter : public MonoBehaviour {
public:
    void Hit(int v) { seen.push_back(v); }
    void Other(int v) { other.push_back(v); }
    std::vector<int> seen, other;
};

class UiEventTest : public testing_support::EngineTest {};

}  // namespace

// Hello world: two handlers run in the order they were added, each with the argument.
TEST_F(UiEventTest, RaisesHandlersInOrder) {
    UiEvent<int> ev;
    std::string order;
    ev.AddListener([&](int v) { order += "a" + std::to_string(v); });
    ev.AddListener([&](int v) { order += "b" + std::to_string(v); });
    ev.Invoke(7);
    EXPECT_EQ(order, "a7b7");
}

TEST_F(UiEventTest, RemovesByIdAndByMember) {
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    UiEvent<int> ev;
    int lambdaCalls = 0;
    int id = ev.AddListener([&](int) { ++lambdaCalls; });
    ev.AddListener(c, &Counter::Hit);
    ev.AddListener(c, &Counter::Other);
    ev.RemoveListener(id);
    ev.RemoveListener(c, &Counter::Hit);  // only that member goes
    ev.Invoke(1);
    EXPECT_EQ(lambdaCalls, 0);
    EXPECT_TRUE(c->seen.empty());
    EXPECT_EQ(c->other, std::vector<int>{1});
    ev.RemoveAllListeners();
    ev.Invoke(2);
    EXPECT_EQ(c->other, std::vector<int>{1});
    EXPECT_FALSE(ev.HasListeners());
}

TEST_F(UiEventTest, SkipsDestroyedTarget) {
    auto* go = GameObject::Create("c");
    auto* c = go->AddComponent<Counter>();
    UiEvent<int> ev;
    int others = 0;
    ev.AddListener(c, &Counter::Hit);
    ev.AddListener([&](int) { ++others; });
    Destroy(go);
    Step();  // destruction happens at the end of the frame
    ev.Invoke(3);
    EXPECT_EQ(others, 1);
    EXPECT_EQ(ev.GetListenerCount(), 1);
}

TEST_F(UiEventTest, ChangesDuringRaiseAreSafe) {
    UiEvent<> ev;
    int a = 0, b = 0, late = 0;
    int idB = 0;
    ev.AddListener([&] {
        ++a;
        ev.RemoveListener(idB);           // removed before its turn: does not run
        ev.AddListener([&] { ++late; });  // added during the raise: waits for the next
    });
    idB = ev.AddListener([&] { ++b; });
    ev.Invoke();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(late, 0);
    ev.Invoke();
    EXPECT_EQ(late, 1);
}
