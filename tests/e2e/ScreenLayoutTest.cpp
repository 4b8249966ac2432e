// Every screen of the game laid out at several window shapes: what can be pressed lies on the
// screen and clear of every other pressable element, no pressable element or text lies under a
// banner slot that can show over it (the small banner's strip at the top; the big banner's box
// while a card that shows it is open), and every text fits its rectangle without an ellipsis
// (measured with the game's font when it is installed).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "menus/GameStoreHandler.h"
#include "menus/GameVehicleSelection.h"
#include "menus/MainMenuManagerScript.h"
#include "menus/ShopHandler.h"
#include "platform/app/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/ScreenSlots.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/TrueTypeFont.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiPainter.h"
#include "scenes/GameScenes.h"
#include "sdk/ServiceTestSupport.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class ScreenLayoutTest : public testing_support::EngineTest {
protected:
    ScreenLayoutTest() {
        E().SetBuildList(scenes::GameBuildList());
        remoteValues.ConfigureHub(E());
        if (!ttf) ttf = TrueTypeFont::Load(TrueTypeFont::DefaultPath());
    }
    static GameObject* Named(const std::string& name) {
        for (Scene* s : Engine::Current().loadedScenes())
            for (GameObject* g : s->GetAllGameObjects())
                if (g->name() == name) return g;
        return nullptr;
    }
    void Load(const std::string& scene) {
        SceneManager::LoadScene(scene);
        Step();
        Step();
    }
    // Checks what is shown now at each window shape.
    void CheckShown(const std::string& screen) {
        const Font& font = ttf ? static_cast<const Font&>(*ttf) : headless;
        for (auto [w, h] : {std::pair{1280, 720}, {1920, 1080}, {1024, 768}, {2560, 1080}, {800, 600}}) {
            SCOPED_TRACE(screen + " at " + std::to_string(w) + "x" + std::to_string(h));
            Screen::SetResolution(w, h);
            const float fw = static_cast<float>(w), fh = static_cast<float>(h);
            std::vector<UiElement> pressable;
            UiLayout::ForEach(fw, fh, [&](const UiElement& e) {
                if (e.alpha > 0 && (e.object->GetComponent<Button>() || e.object->GetComponent<Slider>() ||
                                    e.object->GetComponent<OnScreenStick>()))
                    pressable.push_back(e);
            });
            EXPECT_FALSE(pressable.empty());
            for (std::size_t i = 0; i < pressable.size(); ++i) {
                const Rect& r = pressable[i].rect;
                const std::string& name = pressable[i].object->name();
                EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= fw + 0.5f && r.y + r.height <= fh + 0.5f)
                    << name << " leaves the screen";
                for (std::size_t j = i + 1; j < pressable.size(); ++j) {
                    const Rect& o = pressable[j].rect;
                    const bool overlap =
                        r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height && o.y < r.y + r.height;
                    EXPECT_FALSE(overlap) << name << " overlaps " << pressable[j].object->name();
                }
            }
            for (const UiDrawCommand& c : PaintUi(fw, fh, font)) {
                if (c.kind == UiDrawCommand::Kind::Text) {
                    EXPECT_FALSE(c.text.truncated) << c.object->name() << " is cut";
                }
            }
            // Under a slot: a pressable element, or a text with something written in it.
            int slotsSeen = 0;
            for (const ScreenSlot& slot : ScreenSlots::All()) {
                if (!slot.CanShow()) continue;
                ++slotsSeen;
                const Rect b = slot.RectOn(fw, fh);
                auto under = [&](const UiElement& e) {
                    if (e.canvas->sortingOrder >= slot.coversBelowOrder || e.alpha <= 0) return false;
                    const Rect& r = e.rect;
                    // Half a pixel of rounding either way.
                    return r.x < b.x + b.width - 0.5f && b.x < r.x + r.width - 0.5f && r.y < b.y + b.height - 0.5f &&
                           b.y < r.y + r.height - 0.5f;
                };
                for (const UiElement& e : pressable)
                    EXPECT_FALSE(under(e)) << e.object->name() << " lies under the slot " << slot.name;
                UiLayout::ForEach(fw, fh, [&](const UiElement& e) {
                    const auto* t = e.object->GetComponent<Text>();
                    if (t && t->enabled() && !t->text().empty() && under(e))
                        ADD_FAILURE() << "the text of " << e.object->name() << " lies under the slot " << slot.name;
                });
            }
            EXPECT_GE(slotsSeen, 1) << "no banner slot can show: the small banner's strip is always reserved";
        }
    }
    testing_support::ConfigFolderRemoteValues remoteValues;
    HeadlessFont headless;
    static inline std::unique_ptr<TrueTypeFont> ttf;
};

}  // namespace

TEST_F(ScreenLayoutTest, SplashAndMenuPanels) {
    Load("_splash");
    CheckShown("splash");
    Load("_main_menu");
    struct Panel {
        PanelName name;
        const char* label;
    };
    const Panel panels[] = {{PanelName::MainMenu, "main menu"},  {PanelName::VehicleSelection, "garage"},
                            {PanelName::ModeSelection, "modes"}, {PanelName::LvlSelection, "levels"},
                            {PanelName::Setting, "settings"},    {PanelName::CashShop, "cash shop"},
                            {PanelName::Store, "store"},         {PanelName::Exit, "exit dialog"}};
    for (const Panel& p : panels) {
        MainMenuManagerScript::SwitchUiPanel(p.name);
        // The shops' texts are written as the menu's buttons open them.
        if (p.name == PanelName::CashShop) ShopHandler::Instance()->ShopUiUpdate();
        if (p.name == PanelName::Store) GameStoreHandler::Instance()->ShopDataUpdate();
        Step();  // the panel's own components show what fits the saved state
        CheckShown(p.label);
    }
    // The garage as its buttons show it: an owned vehicle, then a locked one with its price.
    GameVehicleSelection::Instance()->OpenGarage();
    Step();
    CheckShown("garage, owned vehicle");
    GameVehicleSelection::Instance()->NextVehicle();
    Step();
    CheckShown("garage, locked vehicle");
}

TEST_F(ScreenLayoutTest, PlayScreenWithEachPanel) {
    Load("GamePlay");
    // The hand's buttons all at once (the game shows some of them together), then each panel.
    for (const char* b : {"GrabButton", "LeaveButton", "ThrowButton", "HintButton", "ClimbButton", "InteractButton"})
        Named(b)->SetActive(true);
    CheckShown("play screen");
    for (const char* b : {"GrabButton", "LeaveButton", "ThrowButton", "HintButton", "ClimbButton", "InteractButton"})
        Named(b)->SetActive(false);
    Named("MissionText")->GetComponent<Text>()->SetText("Carry the box to the drop zone");
    for (const char* panel : {"MissionPopup", "MissionCompletePanel", "MissionFailPanel", "WastedPanel"}) {
        GameObject* p = Named(panel);
        p->SetActive(true);
        Step();  // what the card hides while it is open
        CheckShown(panel);
        p->SetActive(false);
    }
    Named("TimerText")->GetComponent<Text>()->SetText("01:59");
    Named("TimerBG")->SetActive(true);
    CheckShown("timer");
}
