/*
 * Builds small trees of game objects and checks how buttons, sliders, images and canvas groups
 * answer when they are set or pressed. A press takes one of two ways: Click on the button itself,
 * or EventSystem, which looks a button up by name or sends one pointer event to an object and so
 * also reaches handler components beside the button. Both ways report success by their return
 * value, and the tests compare that with what the listeners recorded. Error logs a test provokes
 * are announced with ExpectLog before the call that writes them, then counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/MonoBehaviour.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class UiModelTest : public testing_support::EngineTest {};

// All three handlers append to one string, so a test sees the order of the events as well as their
// number; a full click leaves "down,up,click,".
class PressRecorder : public MonoBehaviour,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerClickHandler {
public:
    void OnPointerDown(PointerEventData&) override { events += "down,"; }
    void OnPointerUp(PointerEventData&) override { events += "up,"; }
    void OnPointerClick(PointerEventData&) override { events += "click,"; }
    std::string events;
};

}  // namespace

TEST_F(UiModelTest, ButtonClicksOnlyWhenSwitchedOn) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because no setup captures anything; whatever a case
        // changes has to come in through the three parameters.
        void (*setup)(GameObject& parent, GameObject& go, Button& b);
        bool clicks;
    };
    const Case cases[] = {
        {"plain", [](GameObject&, GameObject&, Button&) {}, true},
        {"not interactable", [](GameObject&, GameObject&, Button& b) { b.interactable = false; }, false},
        {"disabled", [](GameObject&, GameObject&, Button& b) { b.SetEnabled(false); }, false},
        {"inactive", [](GameObject&, GameObject& go, Button&) { go.SetActive(false); }, false},
        {"parent inactive", [](GameObject& p, GameObject&, Button&) { p.SetActive(false); }, false},
        {"group not interactable",
         [](GameObject& p, GameObject&, Button&) { p.AddComponent<CanvasGroup>()->interactable = false; }, false},
        {"group interactable", [](GameObject& p, GameObject&, Button&) { p.AddComponent<CanvasGroup>(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* parent = GameObject::Create("panel");
        auto* go = GameObject::Create("btn");
        go->transform().SetParent(&parent->transform());
        auto* b = go->AddComponent<Button>();
        int clicks = 0;
        b->onClick.AddListener([&] { ++clicks; });
        // Runs after the button is parented and has its listener, so each case changes a finished
        // tree. The parent cases touch only the panel and show that its state reaches the button
        // below it.
        c.setup(*parent, *go, *b);
        // The return value and the listener count are checked apart: a refused click must return
        // false and also leave the listener uncalled.
        EXPECT_EQ(b->Click(), c.clicks);
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
    }
}

TEST_F(UiModelTest, SliderClampsRoundsAndAnnouncesChangesOnly) {
    ExpectLog(LogType::Error, "a NaN value was refused");
    auto* s = GameObject::Create("s")->AddComponent<Slider>();
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The value is still 0 and lies inside the new range, so raising the bound announces nothing;
    // the first entry in seen is the 100 that follows.
    s->SetMaxValue(100);
    s->SetValue(150);  // clamped to 100
    s->SetValue(100);  // no change, no notice
    s->SetValue(-5);   // clamped to 0
    s->SetWholeNumbers(true);
    // Rounds to the nearest whole number, 42, rather than cutting down to 41.
    s->SetValue(41.6f);
    s->SetMaxValue(30);  // moving a bound moves the value and announces it
    s->SetValueWithoutNotify(10);
    // Traced: 150 gives 100, the second 100 gives nothing, -5 gives 0, switching to whole numbers
    // leaves 0 alone, 41.6 gives 42, and the new bound of 30 pulls 42 down to 30. The silent 10 is
    // missing here but shows in value().
    EXPECT_EQ(seen, (std::vector<float>{100, 0, 42, 30}));
    EXPECT_FLOAT_EQ(s->value(), 10);
    // NaN compares false with every bound, so comparisons alone would not bring it into range; the
    // slider refuses it, keeps 10 and logs one error.
    s->SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s->value(), 10);
    EXPECT_EQ(log->Count(LogType::Error, "NaN"), 1);
}

TEST_F(UiModelTest, ImageFillIsClamped) {
    auto* img = GameObject::Create("i")->AddComponent<Image>();
    img->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(img->fillAmount(), 1);
    img->SetFillAmount(-1);
    EXPECT_FLOAT_EQ(img->fillAmount(), 0);
}

TEST_F(UiModelTest, ClickByNamePicksTheActiveButtonAndTellsEveryHandler) {
    // Made first and under the same name, so a lookup that took the first match without regard to
    // its active state would press this one.
    auto* hidden = GameObject::Create("Play");
    int hiddenClicks = 0;
    hidden->AddComponent<Button>()->onClick.AddListener([&] { ++hiddenClicks; });
    hidden->SetActive(false);
    auto* shown = GameObject::Create("Play");
    int clicks = 0;
    shown->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    auto* rec = shown->AddComponent<PressRecorder>();

    EXPECT_TRUE(EventSystem::ClickByName("Play"));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(hiddenClicks, 0);
    // The recorder sits on the same object as the button and gets the whole press in order, next
    // to the button's own onClick.
    EXPECT_EQ(rec->events, "down,up,click,");
}

TEST_F(UiModelTest, ClickByNameReportsWhatIsMissing) {
    ExpectLog(LogType::Error, "no active button named 'Nowhere'");
    ExpectLog(LogType::Error, "'Locked' is not interactable");
    EXPECT_FALSE(EventSystem::ClickByName("Nowhere"));
    EXPECT_EQ(log->Count(LogType::Error, "no active button named 'Nowhere'"), 1);

    auto* go = GameObject::Create("Locked");
    // The object is active and its name matches, so the lookup finds it and the refusal comes from
    // the button; that is why the message differs from the one for an unknown name.
    go->AddComponent<Button>()->interactable = false;
    EXPECT_FALSE(EventSystem::ClickByName("Locked"));
    EXPECT_EQ(log->Count(LogType::Error, "'Locked' is not interactable"), 1);
}

TEST_F(UiModelTest, GroupThatDoesNotBlockRaycastsLetsPointerPass) {
    auto* panel = GameObject::Create("panel");
    panel->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    auto* go = GameObject::Create("el");
    go->transform().SetParent(&panel->transform());
    auto* rec = go->AddComponent<PressRecorder>();
    // The group sits on the parent, yet it decides for the child: nothing takes the event, which
    // shows in the false result and in the empty record.
    EXPECT_FALSE(EventSystem::SendPointerDown(*go));
    EXPECT_TRUE(rec->events.empty());
}
