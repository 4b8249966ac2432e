/*
 * Simulates the analytics, dependency check and remote config of Firebase for a game that runs
 * without the real SDK. Remote values pass through three maps: a fetch fills fetched_,
 * ActivateAsync copies it to active_, and reads look in active_ first and then in defaults_. A
 * fetch alone therefore changes no value the game sees. Tasks are completed from worker threads
 * through the hub, while the state behind them is guarded by m_, since fetch answers are stored on
 * a service thread. Analytics calls are checked against FirebaseRules and end in the hub as a
 * record or a refusal.
 */
#include "sdk/SimulatedFirebase.h"

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "sdk/FirebaseRules.h"
#include "sdk/HttpClient.h"
#include "sdk/ServiceHub.h"

namespace sdk {

using namespace engine;

namespace {

// Defaults are kept as text, the form fetched values have too, so that GetValue and Origin can
// treat both maps alike: true becomes "true" and the integer 7 becomes "7".
std::string DefaultText(const RemoteDefault& d) {
    struct V {
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t i) const { return std::to_string(i); }
        std::string operator()(double x) const { return NumberText(x); }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(V{}, d);
}

// Integers and doubles both count as Number. The kinds go to the answer parser, which gets them
// along with the body of a fetch.
RemoteValueKind DefaultKind(const RemoteDefault& d) {
    if (std::holds_alternative<bool>(d)) return RemoteValueKind::Bool;
    if (std::holds_alternative<std::string>(d)) return RemoteValueKind::String;
    return RemoteValueKind::Number;
}

// The first line says which shape was read and what it means for the values (an info line);
// each further one is a refused value (a warning).
std::vector<std::string> AnswerLines(const RemoteConfigAnswer& a) {
    std::vector<std::string> lines;
    const std::string values = std::to_string(a.entries.size()) + (a.entries.size() == 1 ? " value" : " values");
    if (a.shape == RemoteAnswerShape::Entries) {
        lines.push_back("Remote config: read an answer in the plain entries shape: " + values);
    } else {
        std::string line = std::string("Remote config: read a fetch answer, state ") + ToString(a.state) +
                           ", template version " + (a.templateVersion.empty() ? "none" : a.templateVersion) + ": ";
        switch (a.state) {
            case RemoteTemplateState::Update:
                line += values;
                break;
            case RemoteTemplateState::NoChange:
                line += "the template has not changed; the values last activated stay";
                break;
            case RemoteTemplateState::NoTemplate:
                line += "the project has no template; the in-app defaults stay";
                break;
            case RemoteTemplateState::EmptyConfig:
                line += "the template holds no values; the in-app defaults stay";
                break;
        }
        lines.push_back(std::move(line));
    }
    for (auto& why : a.refused) lines.push_back("Remote config: refused " + why + "; the key keeps its in-app default");
    return lines;
}

engine::TraceFields AnswerRecord(const RemoteConfigAnswer& a) {
    return {{"event", std::string("fetched")},
            {"shape", std::string(a.shape == RemoteAnswerShape::Fetch ? "fetch" : "entries")},
            {"state", std::string(ToString(a.state))},
            {"templateVersion", a.templateVersion},
            {"values", static_cast<std::int64_t>(a.entries.size())},
            {"refused", static_cast<std::int64_t>(a.refused.size())}};
}

}  // namespace

// Copies what it needs from the settings. A dependency status that can't be parsed is logged and
// replaced by UnavailableOther, so a typo in the settings shows up as a failed check.
SimulatedFirebase::SimulatedFirebase(ServiceHub& hub, const BuildSettings& build, const FirebaseSimulation& sim)
    : hub_(hub),
      endpoint_(build.web.remoteConfigEndpoint),
      timeout_(build.remoteConfigTimeoutSeconds),
      maxBytes_(build.remoteConfigMaxBytes),
      sim_(sim) {
    auto s = ParseDependencyStatus(sim.dependencyStatus);
    if (!s)
        Debug::LogError("Firebase simulation: unknown dependency status \"" + sim.dependencyStatus +
                        "\"; using UnavailableOther");
    status_ = s.value_or(DependencyStatus::UnavailableOther);
}

// The one clock for fetch, default and activation times and for the cache window: with clockEpoch
// 1000 and 2.5 s of running time it gives 1002.5.
double SimulatedFirebase::Now() const { return sim_.clockEpoch + Time::realtimeSinceStartup(); }

// The status is read at the call and delivered after checkLatency, so SetDependencyStatus during
// the wait affects only later checks.
Task<DependencyStatus> SimulatedFirebase::CheckAndFixDependenciesAsync() {
    TaskCompletionSource<DependencyStatus> tcs(hub_.poster());
    DependencyStatus st;
    {
        std::lock_guard<std::mutex> lock(m_);
        ++checks_;
        st = status_;
    }
    hub_.Schedule(sim_.checkLatency, Delivery::WorkerThread, [tcs, st]() mutable { tcs.SetResult(st); });
    return tcs.GetTask();
}

void SimulatedFirebase::SetLogLevel(FirebaseLogLevel level) {
    std::lock_guard<std::mutex> lock(m_);
    logLevel_ = level;
}

FirebaseLogLevel SimulatedFirebase::LogLevel() const {
    std::lock_guard<std::mutex> lock(m_);
    return logLevel_;
}

void SimulatedFirebase::SetAnalyticsCollectionEnabled(bool enabled) {
    {
        std::lock_guard<std::mutex> lock(m_);
        collection_ = enabled;
    }
    hub_.RecordAnalytics("firebase", "collection", enabled ? "enabled" : "disabled", {});
}

void SimulatedFirebase::SetUserProperty(const std::string& name, const std::string& value) {
    if (std::string why = FirebaseRules::CheckUserProperty(name, value); !why.empty()) {
        hub_.RefuseAnalytics("Firebase Analytics", "user property", "firebase", "user_property", name,
                             {{"value", value}}, why);
        return;
    }
    hub_.RecordAnalytics("firebase", "user_property", name, {{"value", value}});
}

void SimulatedFirebase::LogEvent(const std::string& name) { LogEvent(name, {}); }

// The collection flag is tested before the rules: while collection is off, even a malformed event
// leaves neither a record nor a refusal. The lock ends before the hub is called.
void SimulatedFirebase::LogEvent(const std::string& name, const AnalyticsParameters& parameters) {
    {
        std::lock_guard<std::mutex> lock(m_);
        if (!collection_) return;  // the service drops events while collection is off
    }
    if (std::string why = FirebaseRules::CheckEvent(name, parameters); !why.empty()) {
        hub_.RefuseAnalytics("Firebase Analytics", "event", "firebase", "log_event", name, parameters, why);
        return;
    }
    hub_.RecordAnalytics("firebase", "log_event", name, parameters);
}

// Replaces the whole set instead of merging: after {a} and then {b}, a has no default left. The
// new defaults hold as soon as the call returns; the task only reports completion.
Task<> SimulatedFirebase::SetDefaultsAsync(const std::map<std::string, RemoteDefault>& defaults) {
    {
        std::lock_guard<std::mutex> lock(m_);
        defaults_.clear();
        kinds_.clear();
        defaultsAt_ = Now();
        for (auto& [k, v] : defaults) {
            defaults_[k] = DefaultText(v);
            kinds_[k] = DefaultKind(v);
        }
    }
    TaskCompletionSource<> tcs(hub_.poster());
    hub_.Schedule(0, Delivery::WorkerThread, [tcs]() mutable { tcs.SetResult({}); });
    return tcs.GetTask();
}

// Picks an outcome, then either answers from the cache window, sends a real request or acts out a
// failure. Failures normally still complete the task, so callers must look at Info(); only
// "faulted" and "canceled" end the task itself differently.
Task<> SimulatedFirebase::FetchAsync(double cacheExpirationSeconds) {
    TaskCompletionSource<> tcs(hub_.poster());
    const double now = Now();
    std::string outcome = "success";
    {
        std::lock_guard<std::mutex> lock(m_);
        ++fetches_;
        // Scripted outcomes go first and do not use up those of the settings. With settings
        // "error" and a scripted "throttled", three fetches give throttled, error and then
        // success, the outcome once both lists are used up.
        if (!scripted_.empty()) {
            outcome = scripted_.front();
            scripted_.erase(scripted_.begin());
        } else if (nextOutcome_ < sim_.fetchOutcomes.size()) {
            outcome = sim_.fetchOutcomes[nextOutcome_++];
        }
        // Within the cache window no request goes out, so fetches() rises but serverRequests()
        // does not. With a last success at 1000 and an expiration of 3600, a fetch at 4599 is
        // cached and one at 4600 is sent. An expiration of 0 always sends.
        if (outcome == "success" && lastSuccess_ >= 0 && cacheExpirationSeconds > 0 &&
            now - lastSuccess_ < cacheExpirationSeconds) {
            info_.lastFetchStatus = LastFetchStatus::Success;
            hub_.Schedule(0, Delivery::WorkerThread, [tcs]() mutable { tcs.SetResult({}); });
            return tcs.GetTask();
        }
    }
    // Stores the status before the completion is scheduled, so a continuation that reads Info()
    // finds this fetch's result. The throttle end changes only for a throttled outcome.
    auto finishWith = [this, tcs](LastFetchStatus st, FetchFailureReason why, double throttledUntil) mutable {
        {
            std::lock_guard<std::mutex> lock(m_);
            info_.lastFetchStatus = st;
            info_.lastFetchFailureReason = why;
            if (why == FetchFailureReason::Throttled) info_.throttledEndTime = throttledUntil;
        }
        hub_.Schedule(0, Delivery::WorkerThread, [tcs]() mutable { tcs.SetResult({}); });
    };
    if (outcome == "success") {
        {
            std::lock_guard<std::mutex> lock(m_);
            ++requests_;
        }
        std::string url = endpoint_;
        double timeout = timeout_;
        std::size_t maxBytes = maxBytes_;
        std::shared_ptr<HttpClient> http = hub_.httpShared();
        // The work holds copies of the request's settings and a share of the HTTP client, which
        // keeps the client alive until the request is over.
        hub_.RunDetachedWork(timeout, [this, tcs, now, url, timeout, maxBytes, http](const std::atomic<bool>& stop) {
            HttpResult r = http->Get(url, timeout, maxBytes, &stop);
            // Once stopped, nothing of this object is touched any more, and the task stays
            // uncompleted.
            if (stop) return;
            FinishFetch(tcs, now, r);
        });
    } else if (outcome == "throttled") {
        finishWith(LastFetchStatus::Failure, FetchFailureReason::Throttled, now + sim_.throttleSeconds);
    } else if (outcome == "error") {
        finishWith(LastFetchStatus::Failure, FetchFailureReason::Error, 0);
    } else if (outcome == "pending") {
        // The task completes although the status says Pending, so a caller that checks only the
        // task would take this for a finished fetch.
        finishWith(LastFetchStatus::Pending, FetchFailureReason::Invalid, 0);
    } else if (outcome == "faulted") {
        hub_.Schedule(0, Delivery::WorkerThread, [tcs]() mutable { tcs.SetException("simulated fetch fault"); });
    } else if (outcome == "canceled") {
        hub_.Schedule(0, Delivery::WorkerThread, [tcs]() mutable { tcs.SetCanceled(); });
    } else {
        Debug::LogError("Firebase simulation: unknown fetch outcome \"" + outcome + "\"; treated as an error");
        finishWith(LastFetchStatus::Failure, FetchFailureReason::Error, 0);
    }
    return tcs.GetTask();
}

// Service thread: turns the endpoint's answer into the fetch result. Anything but a complete,
// well-formed answer is a failed fetch that leaves the values as they are.
void SimulatedFirebase::FinishFetch(TaskCompletionSource<> tcs, double started, const HttpResult& r) {
    std::string problem;
    std::optional<RemoteConfigAnswer> answer;
    bool throttled = false;
    double throttledUntil = 0;
    // Status 429 is told apart from other failures. The wait is the server's Retry-After, zero
    // included, or throttleSeconds when that is negative. It counts from the start of the fetch:
    // started at 1000 with 120 s gives 1120.
    if (!r.ok && r.status == 429) {
        throttled = true;
        double wait = r.retryAfterSeconds >= 0 ? static_cast<double>(r.retryAfterSeconds) : sim_.throttleSeconds;
        if (wait > kMaxThrottleSeconds) {
            // Copied because the result r is gone by the time the main thread runs the log call.
            const long asked = r.retryAfterSeconds;
            hub_.PostMain([asked] {
                Debug::LogWarning("Remote config: the server's Retry-After of " + std::to_string(asked) +
                                  " s is past the limit of 86400 s; throttled for 86400 s");
            });
            wait = kMaxThrottleSeconds;
        }
        throttledUntil = started + wait;
    } else if (!r.ok) {
        problem = r.error;
    } else {
        std::map<std::string, RemoteValueKind> kinds;
        {
            std::lock_guard<std::mutex> lock(m_);
            // A copy, so that parsing runs without the lock and reads on other threads need not
            // wait for it.
            kinds = kinds_;
        }
        answer = ParseRemoteConfigAnswer(r.body, kinds, maxBytes_, &problem);
    }
    std::vector<std::string> lines;  // what the answer said, for the log
    engine::TraceFields record;
    if (answer) {
        // Must come before the switch below, which moves the entries out of the answer; afterwards
        // the value count would be lost.
        lines = AnswerLines(*answer);
        record = AnswerRecord(*answer);
    }
    {
        std::lock_guard<std::mutex> lock(m_);
        if (answer) {
            switch (answer->state) {
                case RemoteTemplateState::Update:
                    fetched_ = std::move(answer->entries);
                    fetchedNewer_ = true;
                    fetchedAt_ = started;
                    break;
                case RemoteTemplateState::NoChange:
                    fetchedNewer_ = false;  // the activation that follows keeps what is active
                    break;
                case RemoteTemplateState::NoTemplate:
                case RemoteTemplateState::EmptyConfig:
                    // An empty map, not an unset optional: the next activation must see it as
                    // newer and clear active_, whereas an unset one would leave the old values in
                    // place.
                    fetched_.emplace();  // no values: every key reads its in-app default
                    fetchedNewer_ = true;
                    fetchedAt_ = started;
                    break;
            }
            // The version changes at the fetch, not at the activation, and an answer without one
            // keeps the version known before.
            if (!answer->templateVersion.empty()) templateVersion_ = answer->templateVersion;
            info_.lastFetchStatus = LastFetchStatus::Success;
            // The time of the call, not of the answer: a fetch called at 100 and answered at 105
            // is dated 100, and its cache window runs from there.
            info_.fetchTime = started;
            lastSuccess_ = started;
        } else {
            info_.lastFetchStatus = LastFetchStatus::Failure;
            info_.lastFetchFailureReason = throttled ? FetchFailureReason::Throttled : FetchFailureReason::Error;
            if (throttled) info_.throttledEndTime = throttledUntil;
        }
    }
    // The log lines first, then the task's continuation: both land on the main thread in order.
    if (answer) {
        hub_.PostMain([lines = std::move(lines), record = std::move(record)]() mutable {
            Debug::Log(lines.front());
            for (std::size_t i = 1; i < lines.size(); ++i) Debug::LogWarning(lines[i]);
            Trace::Write("remote_config", std::move(record));
        });
    }
    // A throttled fetch logs no error here; it shows only in Info(), apart from the warning for an
    // overlong wait.
    if (!answer && !throttled) {
        hub_.PostMain(
            [problem] { Debug::LogError("Remote config: fetch failed: " + problem + "; the current values stay"); });
    }
    tcs.SetResult({});
}

// The values switch during the call, before the task completes. The result is true only when the
// maps differ: activating equal values gives false but still renews their times, and a second call
// without a new fetch changes nothing.
Task<bool> SimulatedFirebase::ActivateAsync() {
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_);
        if (fetched_ && fetchedNewer_) {
            changed = active_ != *fetched_;
            active_ = *fetched_;
            fetchedNewer_ = false;
            activatedAt_ = Now();
            activeFetchedAt_ = fetchedAt_;
        }
    }
    TaskCompletionSource<bool> tcs(hub_.poster());
    hub_.Schedule(0, Delivery::WorkerThread, [tcs, changed]() mutable { tcs.SetResult(changed); });
    return tcs.GetTask();
}

ConfigValue SimulatedFirebase::GetValue(const std::string& key) const {
    std::lock_guard<std::mutex> lock(m_);
    // The list of reads stops growing at 100000 entries; later reads are answered as usual but not
    // listed until ClearValueReads empties it.
    if (reads_.size() < 100000) reads_.push_back(key);
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ValueSource::RemoteValue};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ValueSource::DefaultValue};
    return {};
}

ConfigInfo SimulatedFirebase::Info() const {
    std::lock_guard<std::mutex> lock(m_);
    return info_;
}

void SimulatedFirebase::ScriptFetchOutcome(const std::string& outcome) {
    std::lock_guard<std::mutex> lock(m_);
    scripted_.push_back(outcome);
}

// Sets the active values directly, without a fetch, which the fetch time of -1 marks. Values
// already fetched and waiting are left alone, so the next ActivateAsync still replaces these.
void SimulatedFirebase::ActivateValues(const std::map<std::string, std::string>& values) {
    std::lock_guard<std::mutex> lock(m_);
    active_ = values;
    activatedAt_ = Now();
    activeFetchedAt_ = -1;
}

// Tells where a value comes from and what would replace it, without adding to the list of reads as
// GetValue does.
RemoteValueOrigin SimulatedFirebase::Origin(const std::string& key) const {
    std::lock_guard<std::mutex> lock(m_);
    RemoteValueOrigin o;
    o.now = Now();
    if (auto it = active_.find(key); it != active_.end()) {
        o.value = {it->second, ValueSource::RemoteValue};
        o.since = activatedAt_;
        o.fetchedAt = activeFetchedAt_;
    } else if (auto d = defaults_.find(key); d != defaults_.end()) {
        o.value = {d->second, ValueSource::DefaultValue};
        o.since = defaultsAt_;
    }
    if (fetched_ && fetchedNewer_) {
        // What the next activation makes of the key: its fetched value, else its default.
        auto f = fetched_->find(key);
        auto d = defaults_.find(key);
        const std::string next = f != fetched_->end() ? f->second : d != defaults_.end() ? d->second : "";
        // Reported only when the text would change. With "5" active, no fetched value and a
        // default of "3", the waiting value is "3"; a fetched "5" reports nothing.
        if (next != o.value.StringValue()) {
            o.waiting = next;
            o.waitingFetchedAt = fetchedAt_;
        }
    }
    return o;
}

void SimulatedFirebase::SetDependencyStatus(DependencyStatus s) {
    std::lock_guard<std::mutex> lock(m_);
    status_ = s;
}

int SimulatedFirebase::dependencyChecks() const {
    std::lock_guard<std::mutex> lock(m_);
    return checks_;
}

std::string SimulatedFirebase::templateVersion() const {
    std::lock_guard<std::mutex> lock(m_);
    return templateVersion_;
}

int SimulatedFirebase::fetches() const {
    std::lock_guard<std::mutex> lock(m_);
    return fetches_;
}

// Counts the fetches that reached the HTTP stage, whatever the answer; cached and acted-out ones
// are left out.
int SimulatedFirebase::serverRequests() const {
    std::lock_guard<std::mutex> lock(m_);
    return requests_;
}

bool SimulatedFirebase::collectionEnabled() const {
    std::lock_guard<std::mutex> lock(m_);
    return collection_;
}

}  // namespace sdk

namespace sdk {

// Returns a copy of the keys in the order they were read, repeats and unknown keys included.
std::vector<std::string> SimulatedFirebase::valueReads() const {
    std::lock_guard<std::mutex> lock(m_);
    return reads_;
}

void SimulatedFirebase::ClearValueReads() {
    std::lock_guard<std::mutex> lock(m_);
    reads_.clear();
}

}  // namespace sdk
