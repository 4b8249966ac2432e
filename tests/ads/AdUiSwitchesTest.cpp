// The ad-driven UI switches: each acts when its object is enabled (and the big-banner one also
// when disabled), reading the switches as they stand at that moment.
#include <gtest/gtest.h>

#include "ads/AdmobManager.h"
#include "ads/AdsTestSupport.h"
#include "ads/EnableDisableAdLabel.h"
#include "ads/EnableDisableRewardedBtn.h"
#include "ads/ShowHideRectBanner.h"
#include "ads/ShowHideSmallBanner.h"

using namespace engine;
using namespace BrimCode::AdsManager;

namespace {

class AdUiSwitchesTest : public testing_support::AdsTest {
protected:
    // A shown object carrying T, made inside a construction scope so `setup` runs before it wakes.
    template <class T>
    T* Make(const char* name, const std::function<void(T*)>& setup = {}) {
        // The scope ends as Make returns, so the object has already been enabled, and its switch
        // has acted, when the caller gets the pointer.
        ConstructionScope scope;
        T* t = GameObject::Create(name)->AddComponent<T>();
        if (setup) setup(t);
        return t;
    }
    // Marks the remote values as ready and then puts `values` in force. Objects already enabled
    // are not told; they read the new values at their next enabling.
    void Activate(std::map<std::string, std::string> values) {
        Facade::FirebaseInitialized() = true;
        firebase().ActivateValues(values);
    }
};

TEST_F(AdUiSwitchesTest, LabelsAndRewardedButtonsFollowTheirSwitchAtEachEnabling) {
    struct Case {
        const char* name;
        std::function<GameObject*()> make;
        const char* key;  // the remote key of the switch
    };
    const Case cases[] = {
        {"ad label", [this] { return &Make<EnableDisableAdLabel>("AdLabel")->gameObject(); }, "IsAdsEnabled"},
        {"rewarded button", [this] { return &Make<EnableDisableRewardedBtn>("HintButton")->gameObject(); },
         "EnableRewardBtn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before this one left the flag set by Activate(), so it is cleared to start
        // again with values that are not ready.
        Facade::FirebaseInitialized() = false;
        GameObject* go = c.make();
        EXPECT_TRUE(go->activeSelf()) << "shown while the remote values are not ready";
        Activate({{c.key, "false"}});
        EXPECT_TRUE(go->activeSelf()) << "read only when enabled";
        // Turning the object off and on forces a new enabling. The switch acts inside the second
        // call, so the object is already inactive again when that call returns.
        go->SetActive(false);
        go->SetActive(true);
        EXPECT_FALSE(go->activeSelf()) << "hidden at its next enabling";
        Activate({{c.key, "true"}});
        // No SetActive(false) is needed first, as the object was left inactive by its own switch.
        go->SetActive(true);
        EXPECT_TRUE(go->activeSelf());
        Destroy(go);
        Step();
    }
}

// The hide mark is set to the opposite of what each step should produce, so an unchanged mark
// means that the panel did nothing. Unblocked, it goes from true to false on opening and from
// false to true on closing. Blocked, it stays true and then false, as the test set it.
TEST_F(AdUiSwitchesTest, ThePanelOfTheBigBannerShowsItWhileOpenUnlessAdsAreBlocked) {
    for (bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "master block on" : "master block off");
        Facade::Instance()->isAdsBlock = blocked;
        AdmobManager::SetIsBigRectBannerHideCall(true);
        GameObject* android = GameObject::Create("AndroidLogo");
        GameObject* ios = GameObject::Create("IosLogo");
        // The logos start as Android off and iOS on. Opening the panel swaps them, unless ads are
        // blocked, when they stay as they were.
        android->SetActive(false);
        ShowHideRectBanner* panel = Make<ShowHideRectBanner>("ShopPanel", [&](ShowHideRectBanner* s) {
            s->androidLogo = android;
            s->iosLogo = ios;
        });
        EXPECT_EQ(AdmobManager::IsBigRectBannerHideCall(), blocked) << "shown on opening";
        EXPECT_EQ(android->activeSelf(), !blocked);
        EXPECT_EQ(ios->activeSelf(), blocked);
        AdmobManager::SetIsBigRectBannerHideCall(false);
        panel->gameObject().SetActive(false);
        EXPECT_EQ(AdmobManager::IsBigRectBannerHideCall(), !blocked) << "hidden on closing";
        Destroy(&panel->gameObject());
        Step();
    }
}

TEST_F(AdUiSwitchesTest, TheSmallBannerSwitchShowsThenHidesAsItsSettingsSay) {
    // The banner calls are observed through their debug log lines, so logging must be on before
    // any screen is made.
    SetDebugLogs(true);
    Facade::Instance();
    struct Case {
        bool show, hide;
        std::vector<std::string> calls;
    };
    const Case cases[] = {{true, false, {"ShowBanner"}},
                          {false, true, {"HideBanner"}},
                          {true, true, {"ShowBanner", "HideBanner"}},
                          {false, false, {}}};
    for (const Case& c : cases) {
        // Cleared just before the object is made, so only lines logged from its creation onwards
        // are counted for this case.
        log->entries.clear();
        Make<ShowHideSmallBanner>("Screen", [&](ShowHideSmallBanner* s) {
            s->isShowBanner = c.show;
            s->isHideBanner = c.hide;
        });
        // Entries are read in log order, so for {true, true} the list also proves that the show
        // came before the hide.
        std::vector<std::string> calls;
        for (auto& e : log->entries)
            for (const char* op : {"ShowBanner", "HideBanner"})
                if (e.message.find(std::string("CALL : ") + op) != std::string::npos) calls.push_back(op);
        EXPECT_EQ(calls, c.calls) << c.show << c.hide;
    }
}

}  // namespace
