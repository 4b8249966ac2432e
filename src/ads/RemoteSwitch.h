// The one table of remote switches: every remote-configuration key the game registers, with the
// AdsStaticVariable property that reads it, its type, its in-app default (registered with remote
// config once the dependencies are available, so in force until a fetched set is activated) and
// its not-ready value (what the property answers while the remote configuration is not usable).
// AdsStaticVariable's getters, the facade's registration of the defaults, the key table of
// config/README.md (checked against this one by a test) and the tests all read from here.
#pragma once

#include <map>
#include <span>
#include <string>

#include "sdk/Firebase.h"

namespace BrimCode::AdsManager {

// One per row of the table, in the order the defaults are registered.
enum class RemoteSwitchId {
    InterDelay,
    EnablePubScale,
    InterBreakTimeDelay,
    IsAdBreakEnable,
    IsEnableRewardBtn,
    InternetCheckPopup,
    IsRewardOnInter,
    IsAdmobPaidEventAllow,
    IsBannerPaidEventAllow,
    IsBigBannerPaidEventAllow,
    IsMenuInter1Show,
    IsMenuInter2Show,
    IsMenuInter3Show,
    IsShufflingInter,
    IsShufflingRewardedVideoInter,
    IsMaxRewardedAllow,
    IsAdmobRewardedAllow,
    IsAdmobRewardedInterAllow,
    IsAllInterAllow,
    IsMaxInterAllow,
    IsAdmobInterAllow,
    IsBannerAllow,
    IsAdmobBannerAllow,
    IsMaxBannerAllow,
    IsBigBannerAllow,
    IsAppOpenAllow,
    IsAppOpenAfterInter,
    IsAdsEnabled,
};

struct RemoteSwitch {
    enum class Kind {
        Bool,     // read as the value's boolean form
        Seconds,  // registered as an integer, read as a double narrowed to float
        Integer,  // registered only; nothing reads it
    };
    RemoteSwitchId id;
    const char* property;  // the AdsStaticVariable property; "" when none reads the key
    const char* key;       // the remote-configuration key
    Kind kind;
    double inAppDefault;  // booleans as 0 / 1
    double notReady;      // booleans as 0 / 1; meaningless without a property

    // Every row, in registration order; All()[i].id == RemoteSwitchId(i).
    static std::span<const RemoteSwitch> All();
    static const RemoteSwitch& Get(RemoteSwitchId id);
    // The defaults as handed to remote config at start-up.
    static std::map<std::string, sdk::RemoteDefault> InAppDefaults();
    // The key table of config/README.md, generated from the rows (Markdown, one line per row).
    static std::string MarkdownTable();
};

}  // namespace BrimCode::AdsManager
