// A full-screen ad request as a value, from the facade's call to its one outcome, and the sources
// tried for it in their order. The facade begins a request; the network managers report each
// source they try (ready or not, and why not) and the request's end; every "ad" trace record of
// the request carries its id.
//
// Trace records written here (kind "ad"):
//   "request"  requestId, format, placement, cause
//   "attempt"  requestId, order (1-based), network, format, outcome, latency (game seconds from
//              the attempt's start to its answer), nextRetry (game seconds until that source's
//              next load, when one is due), skipped (why a source was not tried)
//   "outcome"  requestId, outcome, reason
// A request still open when the next one begins ends as "timed_out".
//
// Main thread only, like every ad handler; the state is per run.
#pragma once

#include <string>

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
    int id = 0;
    std::string format;     // "interstitial", "rewarded", ...
    std::string placement;  // the facade operation that made it
    AdCause cause = AdCause::Other;
    double startedAt = 0;  // game time
    int attempts = 0;      // sources answered so far
    bool rewardGranted = false;
};

class AdRequests {
public:
    // Begins a request (ending one still open as timed out) and writes its "request" record.
    // Returns its id: 1, 2, 3, ... within a run.
    static int Begin(const std::string& format, const std::string& placement, AdCause cause);
    // The open request, or nullptr.
    static const AdRequestValue* Current();
    // The open request's id, 0 when none.
    static int CurrentId();

    // A source about to show its ad for the open request: its attempt answers at the request's end.
    // The same source again (a manager that re-checks before showing) changes nothing.
    static void Trying(const std::string& network, const std::string& format);
    // A source that answered at once without showing (nothing loaded, a switch, offline).
    static void NotTried(const std::string& network, const std::string& format, AdOutcome outcome,
                         const char* skipped = nullptr);
    // The open request's reward was paid (by the facade).
    static void RewardGranted();
    // Ends the open request: the source that was trying answers with the same outcome, then the
    // "outcome" record. Nothing happens when no request is open.
    static void End(AdOutcome outcome, AdReason reason);
    // Ends the open request as the close of a full-screen ad: rewarded when its reward was paid,
    // else `unpaid`.
    static void EndOnClose(AdOutcome unpaid, AdReason unpaidReason);

    // The next load of a source, `seconds` from now: reported as nextRetry on its attempts.
    static void NoteRetry(const std::string& network, const std::string& format, double seconds);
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
