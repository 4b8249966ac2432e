// A full-screen ad request as a value, from the facade's call to its one outcome, and the sources
// tried for it in their order. The facade opens a request and hands it, through the loading-ad
// screen, to the chain of sources (AdChain); the request holds the caller's reward and whether
// the show now serving it pays that reward. The sources report each attempt (ready or not, and
// why not) and the request's end on the request itself; every "ad" trace record of the request
// carries its id.
//
// Trace records written here (kind "ad"):
//   "request"  requestId, format, placement, cause
//   "attempt"  requestId, order (1-based), network, format, outcome, latency (game seconds from
//              the attempt's start to its answer), nextRetry (seconds until that source's
//              next load, when one is due, in the time base its retries wait in), skipped (why a source was not tried)
//   "outcome"  requestId, outcome, reason
// A request still open when the next one begins ends as "timed_out".
//
// Main thread only, like every ad handler; the state is per run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/AdTimeBase.h"

namespace BrimCode::AdsManager {

// How a request or one of its sources ended.
enum class AdOutcome { Shown, Rewarded, Closed, NoFill, TimedOut, Offline, Refused, FailedToShow };

// Why, from one list.
enum class AdReason {
    Watched,             // the ad ran to its end (or the player closed an interstitial)
    ClosedBeforeReward,  // a rewarded ad closed without its reward
    NothingReady,        // no source had an ad loaded
    NoNetwork,           // the device was offline
    SwitchedOff,         // a remote switch or the ads-removed state refused the format
    GrantedWithoutAd,    // the switches refused the interstitial that was to pay: paid at once
    DisplayFailed,       // the network could not put the ad on screen
    NoAnswer,            // no outcome came before the next request
    OnlyFirstNetwork,    // the mediation network is not used in this build
};

const char* OutcomeName(AdOutcome o);
const char* ReasonName(AdReason r);

// What asked for a request.
enum class AdCause { Tap, AdBreak, AppOpenStart, AppOpenReturn, LoadingScreen, InWorld, AfterInterstitial, Other };
const char* CauseName(AdCause c);

struct AdRequestValue {
    int id = 0;             // 0: a manager's show called outside any request (untraced)
    std::string format;     // "interstitial", "rewarded", ...
    std::string placement;  // the facade operation that made it
    AdCause cause = AdCause::Other;
    double startedAt = 0;  // game time
    double endedAt = -1;   // game time of its outcome; -1 while open
    int attempts = 0;      // sources answered so far
    // The caller's reward action, run once by the facade; emptied when paid or dropped. A request
    // that holds no reward of its own (holdsReward false) pays the facade's pending one.
    std::function<void()> reward;
    bool holdsReward = false;
    // Asked for a reward: ending with no ad (nothing ready, offline) shows the no-ad notice.
    bool paysReward = false;
    // Served by an interstitial whose close pays the reward.
    bool rewardOnClose = false;
    bool rewardGranted = false;  // the facade ran a reward action for it
    bool ended() const { return endedAt >= 0; }
};
using AdRequestPtr = std::shared_ptr<AdRequestValue>;

class AdRequests {
public:
    // Begins a request (ending one still open as timed out) and writes its "request" record.
    // Returns its id: 1, 2, 3, ... within a run.
    static int Begin(const std::string& format, const std::string& placement, AdCause cause);
    // The same, returning the request itself.
    static AdRequestPtr Open(const std::string& format, const std::string& placement, AdCause cause);
    // The open request, or nullptr.
    static const AdRequestValue* Current();
    // The request a manager's show operation serves when called by name rather than through the
    // chain (tests, tools): the open request, else a new untraced one (id 0).
    static AdRequestPtr ForCall();
    // The open request's id, 0 when none.
    static int CurrentId();

    // A source about to show its ad for the open request: its attempt answers at the request's end.
    // The same source again (a manager that re-checks before showing) changes nothing.
    static void Trying(const std::string& network, const std::string& format);
    // A source of `request` that answered at once without showing (nothing loaded, a switch,
    // offline): its attempt record, written only while `request` is the open one.
    static void NotTried(const AdRequestPtr& request, const std::string& network, const std::string& format,
                         AdOutcome outcome, const char* skipped = nullptr);
    // Ends `request` (the facade, on a source's outcome): the source that was trying answers with
    // the same outcome, then the "outcome" record, when it is the open one; a request that has
    // ended already (timed out) or was never traced is only marked ended.
    static void End(const AdRequestPtr& request, AdOutcome outcome, AdReason reason);

    // The next load of a source, `seconds` of `base` from now: reported as nextRetry on its
    // attempts.
    static void NoteRetry(const std::string& network, const std::string& format, double seconds,
                          AdTimeBase base = AdTimeBase::Game);
    // The next load of a source was made (or the source loaded): no retry is due any more.
    static void ClearRetry(const std::string& network, const std::string& format);

    // The cause of the requests begun while one of these lives (innermost wins); a request begun
    // during a button's click is a tap.
    class CauseScope {
    public:
        explicit CauseScope(AdCause cause);
        ~CauseScope();
        CauseScope(const CauseScope&) = delete;
        CauseScope& operator=(const CauseScope&) = delete;

    private:
        AdCause previous_;
        bool hadPrevious_;
    };
};

}  // namespace BrimCode::AdsManager
