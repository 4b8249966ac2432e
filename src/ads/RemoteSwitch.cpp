/*
 * Keeps the switch rows in a compile-time array and derives the lookup, the registered defaults
 * and the documentation table from it. The static assertions tie a row's index to the value of its
 * id, which lets Get index the array without a search. Rows hold their numbers as doubles;
 * InAppDefaults turns them into booleans or integers by kind, and MarkdownTable prints them
 * through Text and Number. The rows are constant, so the functions share no changing state and can
 * be called in any order.
 */
#include "ads/RemoteSwitch.h"

#include <charconv>
#include <cstdint>

namespace BrimCode::AdsManager {

namespace {

using Id = RemoteSwitchId;
using K = RemoteSwitch::Kind;

// Five rows answer differently before the remote configuration is ready than their registered
// default: the break delay (40 vs 35), ad breaks (off vs on), and reward-on-interstitial and both
// shuffles (on vs off).
constexpr RemoteSwitch kRows[] = {
    {Id::InterDelay, "", "InterDelay", K::Integer, 10, 0},
    {Id::EnablePubScale, "EnablePubScale", "EnablePubScale", K::Bool, 1, 1},
    {Id::InterBreakTimeDelay, "InterBreakTimeDelay", "InterBreakTimeDelay", K::Seconds, 35, 40},
    {Id::IsAdBreakEnable, "IsAdBreakEnable", "IsAdBreakEnable", K::Bool, 1, 0},
    {Id::IsEnableRewardBtn, "IsEnableRewardBtn", "EnableRewardBtn", K::Bool, 1, 1},
    {Id::InternetCheckPopup, "InternetCheckPopup", "InternetCheckPopup", K::Bool, 1, 1},
    {Id::IsRewardOnInter, "IsRewardOnInter", "IsRewardOnInter", K::Bool, 0, 1},
    {Id::IsAdmobPaidEventAllow, "IsAdmobPaidEventAllow", "IsAdmobPaidEventAllow", K::Bool, 1, 1},
    {Id::IsBannerPaidEventAllow, "IsBannerPaidEventAllow", "IsBannerPaidEventAllow", K::Bool, 1, 1},
    {Id::IsBigBannerPaidEventAllow, "IsBigBannerPaidEventAllow", "IsBigBannerPaidEventAllow", K::Bool, 1, 1},
    {Id::IsMenuInter1Show, "IsMenuInter1Show", "IsMenuInter1Show", K::Bool, 1, 1},
    {Id::IsMenuInter2Show, "IsMenuInter2Show", "IsMenuInter2Show", K::Bool, 1, 1},
    {Id::IsMenuInter3Show, "IsMenuInter3Show", "IsMenuInter3Show", K::Bool, 1, 1},
    {Id::IsShufflingInter, "IsShufflingInter", "IsShufflingInter", K::Bool, 0, 1},
    {Id::IsShufflingRewardedVideoInter, "IsShufflingRewardedVideoInter", "IsShuffleRewardVideoInter", K::Bool, 0, 1},
    {Id::IsMaxRewardedAllow, "IsMaxRewardedAllow", "IsMaxRewardedAllow", K::Bool, 1, 1},
    {Id::IsAdmobRewardedAllow, "IsAdmobRewardedAllow", "IsAdmobRewardedAllow", K::Bool, 1, 1},
    {Id::IsAdmobRewardedInterAllow, "IsAdmobRewardedInterAllow", "IsAdmobRewardedInterAllow", K::Bool, 1, 1},
    {Id::IsAllInterAllow, "IsAllInterAllow", "InterAllow", K::Bool, 1, 1},
    {Id::IsMaxInterAllow, "IsMaxInterAllow", "MaxInterAllow", K::Bool, 1, 1},
    {Id::IsAdmobInterAllow, "IsAdmobInterAllow", "AdmobInterAllow", K::Bool, 1, 1},
    {Id::IsBannerAllow, "IsBannerAllow", "BannerAllow", K::Bool, 1, 1},
    {Id::IsAdmobBannerAllow, "IsAdmobBannerAllow", "AdmobBannerAllow", K::Bool, 1, 1},
    {Id::IsMaxBannerAllow, "IsMaxBannerAllow", "MaxBannerAllow", K::Bool, 1, 1},
    {Id::IsBigBannerAllow, "IsBigBannerAllow", "BigBannerAllow", K::Bool, 1, 1},
    {Id::IsAppOpenAllow, "IsAppOpenAllow", "AppOpenAllow", K::Bool, 1, 1},
    {Id::IsAppOpenAfterInter, "IsAppOpenAfterInter", "AppOpenAfterInter", K::Bool, 1, 1},
    {Id::IsAdsEnabled, "IsAdsEnabled", "IsAdsEnabled", K::Bool, 1, 1},
};

// Two swapped rows would still compile and make Get answer with another switch's key and defaults;
// evaluated in the assertion below, this check stops the build instead.
constexpr bool RowsInIdOrder() {
    for (std::size_t i = 0; i < std::size(kRows); ++i)
        if (static_cast<std::size_t>(kRows[i].id) != i) return false;
    return true;
}
static_assert(RowsInIdOrder(), "each row sits at the index of its id");
// The order check alone passes when rows are missing at the end: without the last row, indexes 0
// to 26 still match, yet Get(IsAdsEnabled) would read index 27, past the array. The last
// enumerator is named here, so a new last id has to take its place.
static_assert(std::size(kRows) == static_cast<std::size_t>(Id::IsAdsEnabled) + 1, "one row per id");

// Gives the shortest text that reads back as the same double, whatever the locale: 35.0 becomes
// "35", without a decimal point. Such a text is at most 24 characters long, so the buffer
// suffices.
std::string Number(double v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero; the end pointer it returns marks where the text stops.
    return std::string(buf, r.ptr);
}

std::string Text(const RemoteSwitch& s, double v) {
    return s.kind == K::Bool ? (v != 0 ? "true" : "false") : Number(v);
}

}  // namespace

std::span<const RemoteSwitch> RemoteSwitch::All() { return kRows; }

// There is no bounds check, so the id must be one of the enumerators. The reference points into
// the constant array and stays valid for the whole run.
const RemoteSwitch& RemoteSwitch::Get(RemoteSwitchId id) { return kRows[static_cast<std::size_t>(id)]; }

std::map<std::string, sdk::RemoteDefault> RemoteSwitch::InAppDefaults() {
    std::map<std::string, sdk::RemoteDefault> out;
    for (const RemoteSwitch& s : kRows) {
        // The comparison makes the stored default a real boolean instead of a number. The other
        // kinds lose any fraction in the cast, so their defaults must be whole numbers.
        if (s.kind == K::Bool)
            out.emplace(s.key, s.inAppDefault != 0);
        else
            out.emplace(s.key, static_cast<std::int64_t>(s.inAppDefault));  // both numbers register as integers
    }
    return out;
}

std::string RemoteSwitch::MarkdownTable() {
    std::string t = "| Key | Property | Type | In-app default | Not ready |\n|---|---|---|---|---|\n";
    for (const RemoteSwitch& s : kRows) {
        const char* type = s.kind == K::Bool ? "bool" : s.kind == K::Seconds ? "seconds (float)" : "integer";
        // A row without a property, such as InterDelay, prints "(none)" and a dash, because its
        // not-ready value of 0 is only a filler. InterBreakTimeDelay prints its property, then 35
        // and 40.
        const bool read = *s.property != '\0';
        // Starting from a std::string makes each + join text; two bare literals or char pointers
        // cannot be added.
        t += std::string("| `") + s.key + "` | " + (read ? std::string("`") + s.property + "`" : "(none)") + " | " +
             type + " | " + Text(s, s.inAppDefault) + " | " + (read ? Text(s, s.notReady) : "-") + " |\n";
    }
    return t;
}

}  // namespace BrimCode::AdsManager
