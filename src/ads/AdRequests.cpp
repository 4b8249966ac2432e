/*
 * Tracks the one open ad request of the run and writes its trace: a request record, an attempt
 * record for each source reported as passed over and for the one still being tried at the end,
 * then an outcome. Open makes a request current, Trying and NotTried number its attempts, and End
 * closes it. Retry times are kept apart from requests, by source, because a load can fail while no
 * request is open. Everything shares one per-run state.
 */
#include "ads/AdRequests.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/PerRun.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/ui/Button.h"

namespace BrimCode::AdsManager {

using namespace engine;

namespace {

// The source being tried now. Its record is written when the request ends, since its outcome is
// not known before.
struct OpenAttempt {
    std::string network;
    std::string format;
    int order = 0;
    double startedAt = 0;
};

struct RetryDue {
    double at = 0;
    AdTimeBase base = AdTimeBase::Game;
};

// Now on the clock of `base`: a real-time retry keeps counting while the game is paused.
double Now(AdTimeBase base) { return base == AdTimeBase::Real ? Time::realtimeSinceStartup() : Time::time(); }

// Ids count up from 1 within a run. A scoped cause is empty unless a CauseScope is alive.
struct RequestState {
    int lastId = 0;
    AdRequestPtr current;
    std::optional<OpenAttempt> trying;
    std::optional<AdCause> scopedCause;
    // Each source's next load, by "network/format": when, on the clock of its time base.
    std::map<std::string, RetryDue> retryDue;
};

RequestState& State() { return PerRun<RequestState>(); }

std::string SourceKey(const std::string& network, const std::string& format) { return network + "/" + format; }

// Puts the event name ahead of the given fields. With tracing off nothing is written, but the
// callers' bookkeeping goes on as usual.
void Write(const char* event, TraceFields fields) {
    if (!Trace::Enabled()) return;
    TraceFields f{{"event", std::string(event)}};
    for (auto& e : fields) f.push_back(std::move(e));
    Trace::Write("ad", std::move(f));
}

void WriteAttempt(const AdRequestValue& r, const std::string& network, const std::string& format, int order,
                  double startedAt, AdOutcome outcome, const char* skipped) {
    TraceFields f{{"requestId", static_cast<std::int64_t>(r.id)},
                  {"order", static_cast<std::int64_t>(order)},
                  {"network", network},
                  {"format", format},
                  {"outcome", std::string(OutcomeName(outcome))},
                  {"latency", Time::time() - startedAt}};
    auto due = State().retryDue.find(SourceKey(network, format));
    if (due != State().retryDue.end()) {
        const double now = Now(due->second.base);
        // Only a retry still ahead is written, as seconds left on its own clock: due at 42 with
        // the clock at 30 gives 12, while one due at 25 is left out.
        if (due->second.at > now) f.emplace_back("nextRetry", due->second.at - now);
    }
    if (skipped) f.emplace_back("skipped", std::string(skipped));
    Write("attempt", std::move(f));
}

void NotTriedOpen(const std::string& network, const std::string& format, AdOutcome outcome, const char* skipped) {
    RequestState& s = State();
    if (!s.current) return;
    // Passed-over and tried sources share one counter. Two sources passed over get orders 1 and 2,
    // and the one then tried gets 3.
    const int order = ++s.current->attempts;
    WriteAttempt(*s.current, network, format, order, Time::time(), outcome, skipped);
}

// Closes the current request, and does nothing when there is none. The state lets go of it first,
// while the local pointer keeps it alive for the records. An attempt still open takes the
// request's own outcome and is written before the outcome record.
void EndOpen(AdOutcome outcome, AdReason reason) {
    RequestState& s = State();
    if (!s.current) return;
    const AdRequestPtr r = std::move(s.current);
    s.current.reset();
    r->endedAt = Time::time();
    if (s.trying) {
        WriteAttempt(*r, s.trying->network, s.trying->format, s.trying->order, s.trying->startedAt, outcome, nullptr);
        s.trying.reset();
    }
    Write("outcome", {{"requestId", static_cast<std::int64_t>(r->id)},
                      {"network", std::string()},
                      {"format", r->format},
                      {"unit", std::string()},
                      {"placement", r->placement},
                      {"outcome", std::string(OutcomeName(outcome))},
                      {"reason", std::string(ReasonName(reason))}});
}

}  // namespace

// The return after the switch covers a value outside the enum. With no default case, compilers
// that check enum switches can point out a newly added outcome that has no name here.
const char* OutcomeName(AdOutcome o) {
    switch (o) {
        case AdOutcome::Shown:
            return "shown";
        case AdOutcome::Rewarded:
            return "rewarded";
        case AdOutcome::Closed:
            return "closed";
        case AdOutcome::NoFill:
            return "no_fill";
        case AdOutcome::TimedOut:
            return "timed_out";
        case AdOutcome::Offline:
            return "offline";
        case AdOutcome::Refused:
            return "refused";
        case AdOutcome::FailedToShow:
            return "failed_to_show";
    }
    return "failed_to_show";
}

const char* ReasonName(AdReason r) {
    switch (r) {
        case AdReason::Watched:
            return "watched";
        case AdReason::ClosedBeforeReward:
            return "closed_before_reward";
        case AdReason::NothingReady:
            return "nothing_ready";
        case AdReason::NoNetwork:
            return "no_network";
        case AdReason::SwitchedOff:
            return "switched_off";
        case AdReason::GrantedWithoutAd:
            return "granted_without_ad";
        case AdReason::DisplayFailed:
            return "display_failed";
        case AdReason::NoAnswer:
            return "no_answer";
        case AdReason::OnlyFirstNetwork:
            return "only_first_network";
    }
    return "no_answer";
}

const char* CauseName(AdCause c) {
    switch (c) {
        case AdCause::Tap:
            return "tap";
        case AdCause::AdBreak:
            return "adBreak";
        case AdCause::AppOpenStart:
            return "appOpenStart";
        case AdCause::AppOpenReturn:
            return "appOpenReturn";
        case AdCause::LoadingScreen:
            return "loadingScreen";
        case AdCause::InWorld:
            return "inWorld";
        case AdCause::AfterInterstitial:
            return "afterInterstitial";
        case AdCause::Other:
            return "other";
    }
    return "other";
}

int AdRequests::Begin(const std::string& format, const std::string& placement, AdCause cause) {
    return Open(format, placement, cause)->id;
}

AdRequestPtr AdRequests::Open(const std::string& format, const std::string& placement, AdCause cause) {
    RequestState& s = State();
    // Only one request is open at a time, so an unfinished one is ended as timed out before the
    // new one starts. This also clears its open attempt, which would otherwise be counted to the
    // new request.
    if (s.current) EndOpen(AdOutcome::TimedOut, AdReason::NoAnswer);
    // A scoped cause overrides even an explicit one. The click check only fills in for Other:
    // inside a button click Other becomes Tap, while AdBreak stays AdBreak.
    if (s.scopedCause)
        cause = *s.scopedCause;
    else if (cause == AdCause::Other && Button::IsHandlingClick())
        cause = AdCause::Tap;
    auto r = std::make_shared<AdRequestValue>();
    r->id = ++s.lastId;
    r->format = format;
    r->placement = placement;
    r->cause = cause;
    r->startedAt = Time::time();
    s.current = r;
    Write("request", {{"requestId", static_cast<std::int64_t>(r->id)},
                      {"network", std::string()},
                      {"format", format},
                      {"unit", std::string()},
                      {"placement", placement},
                      {"cause", std::string(CauseName(cause))}});
    return r;
}

const AdRequestValue* AdRequests::Current() { return State().current.get(); }

// Gives 0 when no request is open, which no opened request has as its id.
int AdRequests::CurrentId() {
    const AdRequestValue* r = Current();
    return r ? r->id : 0;
}

// With no request open, the caller gets a detached one: it is not made current, takes no number
// from the counter and writes no request record. NotTried ignores it, and End only stamps its end
// time.
AdRequestPtr AdRequests::ForCall() {
    if (State().current) return State().current;
    auto r = std::make_shared<AdRequestValue>();
    r->startedAt = Time::time();
    return r;
}

void AdRequests::Trying(const std::string& network, const std::string& format) {
    RequestState& s = State();
    if (!s.current) return;
    // Naming the same source again keeps the running attempt, with its order number and start
    // time.
    if (s.trying && s.trying->network == network && s.trying->format == format) return;
    s.trying = OpenAttempt{network, format, ++s.current->attempts, Time::time()};
}

// A request that is null or no longer the current one is ignored, so a late answer cannot add an
// attempt to a newer request.
void AdRequests::NotTried(const AdRequestPtr& request, const std::string& network, const std::string& format,
                          AdOutcome outcome, const char* skipped) {
    if (request && request == State().current) NotTriedOpen(network, format, outcome, skipped);
}

// The first outcome counts: a request that has already ended is left alone, so a source may report
// after the request was timed out by a newer one. One that is not current gets its end time but no
// records.
void AdRequests::End(const AdRequestPtr& request, AdOutcome outcome, AdReason reason) {
    if (!request || request->ended()) return;
    if (request == State().current)
        EndOpen(outcome, reason);
    else
        request->endedAt = Time::time();
}

// Stores a moment, not a wait: 12 seconds noted at 30 is kept as 42 on the given clock. A later
// note for the same source replaces the earlier one.
void AdRequests::NoteRetry(const std::string& network, const std::string& format, double seconds, AdTimeBase base) {
    State().retryDue[SourceKey(network, format)] = RetryDue{Now(base) + seconds, base};
}

void AdRequests::ClearRetry(const std::string& network, const std::string& format) {
    State().retryDue.erase(SourceKey(network, format));
}

// Remembers the cause in force and puts it back on destruction, so scopes can nest if they end in
// reverse order. The separate flag tells "no scope before" from an outer scope whose cause was
// Other.
AdRequests::CauseScope::CauseScope(AdCause cause)
    : previous_(State().scopedCause.value_or(AdCause::Other)), hadPrevious_(State().scopedCause.has_value()) {
    State().scopedCause = cause;
}

AdRequests::CauseScope::~CauseScope() {
    if (hadPrevious_)
        State().scopedCause = previous_;
    else
        State().scopedCause.reset();
}

}  // namespace BrimCode::AdsManager
