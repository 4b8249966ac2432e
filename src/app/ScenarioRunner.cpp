/*
 * Runs a JSON scenario against the engine, step by step, and collects failures as notes. RunFile
 * loads the text and RunText parses it; Impl then checks the head, the blocks and every top-level
 * step, attaches a recorder for trace and log, and runs the steps in order. Step kinds come from
 * the table and act through the ScenarioStepContext that Impl implements, calling Frame to advance
 * the game and RunSteps for nested steps. All of them share one result, which RunText owns and
 * Impl only points to during a run.
 */
#include "app/ScenarioRunner.h"

#include <fstream>
#include <set>
#include <sstream>
#include <utility>

#include "app/LocalRemoteConfig.h"
#include "app/ScenarioEvidence.h"
#include "app/ScenarioReplay.h"
#include "app/ScenarioStepTable.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Trace.h"
#include "sdk/ServiceHub.h"

namespace app {

using nlohmann::json;

namespace {

// Keeps every trace record and log line of the run for expectations.
class Recorder final : public engine::TraceSink, public engine::LogSink {
public:
    void Write(const engine::TraceRecord& r) override { records.push_back(r); }
    void Write(const engine::LogEntry& e) override { logs.push_back(e.message); }
    std::vector<engine::TraceRecord> records;
    std::vector<std::string> logs;
};

}  // namespace

struct ScenarioRunner::Impl final : ScenarioStepContext {
    ScenarioStepTable table = ScenarioStepTable::BuiltIn();
    // Shared, because the same object is registered with both the trace and the logger while steps
    // read from it.
    std::shared_ptr<Recorder> recorder;
    std::function<bool()> stopCheck;
    std::function<void(engine::Engine&)> frameHook;
    std::filesystem::path evidenceTrace;
    std::function<void(const std::filesystem::path&)> evidenceShot;
    std::optional<std::uint64_t> seedOverride;
    std::string buildVersion;
    ScenarioReplay replay;
    json blocks = json::object();  // the scenario's named blocks
    engine::Engine* eng = nullptr;
    // Points at RunText's local result, so Fail may be called only between Begin and the end of
    // RunText.
    ScenarioResult* result = nullptr;
    double frameSeconds_ = kScenarioDefaultFrameSeconds;
    bool stopped_ = false;
    std::string at_;                // the running step's place, e.g. "step 3" or "step 3.2"; empty between steps
    std::string atLabel_;           // the same with its kind, "step 3.2 (wait)"
    std::filesystem::path baseDir;  // of the scenario file; its relative paths start here
    // The scenario's own remote values, served until the next run or the runner's end.
    std::unique_ptr<LocalRemoteConfig> remote;

    engine::Engine& engine() override { return *eng; }
    double frameSeconds() const override { return frameSeconds_; }
    bool stopped() const override { return stopped_; }
    const std::vector<engine::TraceRecord>& traceRecords() const override { return recorder->records; }
    const std::vector<std::string>& logLines() const override { return recorder->logs; }
    // The pointer leads into `blocks` and is good only until the next run replaces them.
    const json* Block(const std::string& name) const override {
        return blocks.contains(name) ? &blocks[name] : nullptr;
    }

    bool Frame() override {
        // Once stopped, the run stays stopped: the flag is tested first and stopCheck is not asked
        // again. A step that gets false from here should not expect further frames.
        if (stopped_ || (stopCheck && stopCheck())) {
            stopped_ = true;
            return false;
        }
        eng->Step(frameSeconds_);
        // Compared before the frame hook runs, so that nothing the hook changes gets into this
        // frame's hash.
        if (replay.active())
            if (auto note = replay.AfterFrame(*eng, atLabel_); !note.empty()) Fail(note);
        if (frameHook) frameHook(*eng);
        return true;
    }

    void Fail(const std::string& note) {
        ++result->failures;
        result->notes.push_back(note);
        engine::Debug::LogError("Scenario: " + note);
    }

    static std::string Label(const std::string& at, const ScenarioStepKind* kind) {
        // `kind` is null when the check did not find one; the label is then the bare place, such
        // as "step 3".
        return kind ? at + " (" + kind->name + ")" : at;
    }

    // One step whose check gave `checkError`; false when the run must end.
    bool RunOne(const json& step, const std::string& at, const ScenarioStepKind* kind, const std::string& checkError) {
        ++result->steps;
        // Returning true skips only this step and lets the following ones run. It also keeps a
        // null `kind` from being used below.
        if (!checkError.empty()) return true;  // noted when the scenario or its parent step was checked
        // The outer place is saved because steps nest: while step 3 runs, RunSteps calls back into
        // here for "step 3.1", and step 3 needs its own place again afterwards.
        const std::string outer = std::exchange(at_, at);
        const std::string outerLabel = std::exchange(atLabel_, Label(at, kind));
        std::string err = kind->run(step, *this);
        at_ = outer;
        atLabel_ = outerLabel;
        // A stop is noted once, by the top-level step it cut short.
        if (stopped_ && outer.empty()) Fail(Label(at, kind) + ": stopped before the scenario's end");
        // A nested stopped step leaves without a note; the false ends RunSteps, and the enclosing
        // top-level step then writes the single note.
        if (stopped_) return false;
        if (!err.empty()) {
            Fail(Label(at, kind) + ": " + err);
            // Fail has just added this step's note, so the last one is the text that belongs in
            // the dump.
            Evidence(at, result->notes.back());
        }
        // Where the run has got to, for whoever reads the trace while it runs.
        engine::Trace::Write("step", {{"at", at}, {"step", kind->name}, {"ok", err.empty()}});
        return true;
    }

    // A failed step's state dump (and picture, when watched) beside the trace.
    void Evidence(const std::string& at, const std::string& note) {
        if (evidenceTrace.empty()) return;
        // Drops the five characters of "step ", so "step 3.2" gives "3.2" for the file name.
        const std::string place = at.rfind("step ", 0) == 0 ? at.substr(5) : at;
        WriteStateDump(EvidencePath(evidenceTrace, place, ".json"), *eng, place, note, recorder->logs);
        if (evidenceShot) evidenceShot(EvidencePath(evidenceTrace, place, ".png"));
    }

    int RunSteps(const json& steps) override {
        // The difference counts every failure added meanwhile, including deeper nested steps and a
        // replay departure noted during a frame.
        const int failuresBefore = result->failures;
        int index = 0;
        for (const json& step : steps) {
            // Built from the running parent's place, so the second step inside "step 3" becomes
            // "step 3.2". The counter starts anew on each call.
            const std::string here = at_ + "." + std::to_string(++index);
            const ScenarioStepKind* kind = nullptr;
            // Nested steps are checked one at a time just before they run, so earlier ones in the
            // list have already taken effect when a bad one is found.
            const std::string err = table.Check(step, kind, &blocks);
            if (!err.empty()) Fail(Label(here, kind) + ": " + err);
            if (!RunOne(step, here, kind, err)) break;
        }
        return result->failures - failuresBefore;
    }

    // The scenario's own keys; false (with a note) when one is wrong.
    bool ReadHead(const json& doc, std::string& scene, std::string& remoteFile) {
        engine::JsonProblems problems;
        const engine::JsonReader r(doc, problems, "the scenario");
        std::set<std::string> topKeys{"name", "scene", "frameSeconds", "remoteConfig", "steps", "blocks"};
        // Only recording keys that the document really holds are added to the allowed set; other
        // unknown keys are still refused.
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (ScenarioReplay::IsReplayKey(it.key())) topKeys.insert(it.key());
        // The chain ends at the first part that gives false, so the build list is searched only
        // when all earlier parts passed and the scene name is not empty.
        if (r.OnlyKeys(topKeys,
                       "the scenario (it has name, scene, frameSeconds, remoteConfig, steps, blocks, and a "
                       "recording's seed, settingsHash, version, stateHashes)") &&
            r.Optional("remoteConfig", remoteFile) &&
            r.Optional("frameSeconds", frameSeconds_, kScenarioMinFrameSeconds, kScenarioMaxFrameSeconds) &&
            r.Optional("scene", scene) && !scene.empty() && eng->FindBuildIndex(scene) < 0)
            r.Field("scene").Fail("names '" + engine::ShownText(scene) + "', which is not in the build list");
        if (!problems.empty()) {
            Fail(problems.first());
            return false;
        }
        if (auto err = replay.Read(doc); !err.empty()) {
            Fail(err);
            return false;
        }
        if (doc.contains("blocks")) {
            if (!doc["blocks"].is_object()) {
                Fail("'blocks' takes an object of named lists of steps");
                return false;
            }
            // Stored before the checks, because the checker is given the whole set of blocks and
            // not just those already passed.
            blocks = doc["blocks"];
            // The loop goes on after a bad block, so one run notes the first problem of each.
            bool good = true;
            for (auto it = blocks.begin(); it != blocks.end(); ++it)
                if (auto err = ScenarioStepCheck(table, &blocks).Steps(it.value(), it.key()); !err.empty()) {
                    Fail("block " + err);
                    good = false;
                }
            if (!good) return false;
        }
        return true;
    }

    // Resets what belongs to a single run. Registered steps, hooks, the evidence targets, the seed
    // override and the build version are kept, so a runner can be used again without setting them
    // anew.
    void Begin(engine::Engine& e, ScenarioResult& r) {
        eng = &e;
        result = &r;
        frameSeconds_ = kScenarioDefaultFrameSeconds;
        stopped_ = false;
        at_.clear();
        recorder = std::make_shared<Recorder>();
        replay = ScenarioReplay();
        blocks = json::object();
        ClearRunState();
    }

    // Serves the scenario's remote values and points the game's fetches at them; false (with a
    // note) when the file cannot be served.
    bool ServeRemote(const std::string& file) {
        // baseDir is empty when the scenario came as plain text, and a relative file is then
        // looked up from the working directory. An absolute path replaces baseDir.
        const std::filesystem::path path = baseDir / file;
        remote = LocalRemoteConfig::ServeFile(path);
        if (!remote) {
            Fail("remoteConfig: cannot serve " + path.string());
            return false;
        }
        remote->UseIn(sdk::ServiceHub::Get());
        return true;
    }

    void Run(const json& doc) {
        std::string scene, remoteFile;
        // Ends the previous run's server before this scenario is read, so its port is released
        // even if the head turns out wrong.
        remote.reset();
        if (!ReadHead(doc, scene, remoteFile)) return;
        // Every step is checked before the first one runs.
        json list = doc["steps"];
        std::vector<const ScenarioStepKind*> kinds(list.size());
        std::vector<std::string> problems(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            problems[i] = table.Check(list[i], kinds[i], &blocks);
            // A bad step is noted but does not cancel the run; RunOne passes over it later by its
            // entry in `problems`.
            if (!problems[i].empty()) Fail(Label("step " + std::to_string(i + 1), kinds[i]) + ": " + problems[i]);
        }
        engine::Trace::AddSink(recorder);
        // Kept in a variable so that the same pointer is used to add and to remove the sink.
        auto logSink = std::static_pointer_cast<engine::LogSink>(recorder);
        engine::GetLogger().AddSink(logSink);
        // Exceptions from steps end as a note here, so that both sinks are still removed
        // afterwards.
        try {
            // Comes before the scene is loaded, so that the scene already starts with the
            // recording's seed.
            replay.Begin(seedOverride, buildVersion);
            // Served once the recorder listens, so that expectations see what the endpoint said.
            if (!remoteFile.empty() && !ServeRemote(remoteFile)) list = json::array();
            if (!scene.empty()) engine::SceneManager::LoadScene(scene);
            for (std::size_t i = 0; i < list.size(); ++i)
                if (!RunOne(list[i], "step " + std::to_string(i + 1), kinds[i], problems[i])) break;
            // Not noted after a stop, where missing frames are expected and the stop has its own
            // note.
            if (auto note = replay.End(); !note.empty() && !stopped_) Fail(note);
        } catch (const std::exception& ex) {
            Fail(std::string("malformed scenario: ") + ex.what());
        }
        engine::Trace::RemoveSink(recorder);
        engine::GetLogger().RemoveSink(logSink);
    }
};

ScenarioRunner::ScenarioRunner() : impl_(std::make_unique<Impl>()) {}
ScenarioRunner::~ScenarioRunner() = default;

void ScenarioRunner::RegisterStep(ScenarioStepKind kind) { impl_->table.Add(std::move(kind)); }

void ScenarioRunner::SetFrameHook(std::function<void(engine::Engine&)> hook) { impl_->frameHook = std::move(hook); }

void ScenarioRunner::SetEvidenceTrace(std::filesystem::path traceFile) { impl_->evidenceTrace = std::move(traceFile); }

void ScenarioRunner::SetEvidenceShot(std::function<void(const std::filesystem::path&)> screenshot) {
    impl_->evidenceShot = std::move(screenshot);
}

void ScenarioRunner::SetSeed(std::optional<std::uint64_t> seed) { impl_->seedOverride = seed; }

void ScenarioRunner::SetBuildVersion(std::string version) { impl_->buildVersion = std::move(version); }

void ScenarioRunner::SetStopCheck(std::function<bool()> stop) { impl_->stopCheck = std::move(stop); }

ScenarioResult ScenarioRunner::RunFile(const std::filesystem::path& file, engine::Engine& e) {
    std::error_code ec;
    // With an error code file_size reports a missing file through `ec` instead of throwing, and
    // the size limit is applied before the content is read.
    const auto size = std::filesystem::file_size(file, ec);
    std::ifstream in(file, std::ios::binary);
    std::string problem;
    if (ec || !in)
        problem = "cannot read scenario " + file.string() + (ec ? ": " + ec.message() : "");
    else if (size > kScenarioMaxFileBytes)
        problem = "scenario " + file.string() + " is " + std::to_string(size) + " bytes; at most " +
                  std::to_string(kScenarioMaxFileBytes) + " are read";
    // No run has begun yet, so Fail has no result to write to and the failure is put together by
    // hand.
    if (!problem.empty()) {
        ScenarioResult r;
        r.failures = 1;
        r.notes.push_back(problem);
        engine::Debug::LogError("Scenario: " + problem);
        return r;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    impl_->baseDir = file.parent_path();
    ScenarioResult r = RunText(ss.str(), e);
    // Cleared so that a later RunText call does not resolve its files against this scenario's
    // folder.
    impl_->baseDir.clear();
    return r;
}

ScenarioResult ScenarioRunner::RunText(const std::string& text, engine::Engine& e) {
    ScenarioResult result;
    Impl& run = *impl_;
    run.Begin(e, result);
    std::string error;
    const std::optional<json> doc = engine::ParseJsonObject(text, error, kScenarioMaxDepth);
    // An error starting with "nested" is passed on in its own words; other parse errors share the
    // general message with a missing or wrong "steps".
    if (!doc && error.rfind("nested", 0) == 0)
        run.Fail("not a scenario: " + error);
    else if (!doc || !doc->contains("steps") || !(*doc)["steps"].is_array())
        run.Fail("not a scenario: expected an object with a \"steps\" list");
    else
        run.Run(*doc);
    // The result is a local about to go out of scope, so the pointer must not outlast this call.
    run.result = nullptr;
    return result;
}

}  // namespace app
