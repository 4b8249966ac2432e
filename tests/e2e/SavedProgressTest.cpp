// What the player earns, buys and unlocks in the menus of the real game survives a kill -9 at
// any moment once the game has shown it, and is never paid for twice; a read-only data folder is
// shown and never written.
//
// How a round goes: it writes a scenario of menu actions (a free-cash video, a cash-shop video,
// buying and choosing a vehicle, unlocking a mode for Cash or by videos, choosing a mode), each
// followed by a checkpoint, an expectation on what the screen shows. The game runs it headless
// and leaves a "step" record in its trace after every step; the test kills it with SIGKILL at a
// random point (after a random step, a random few milliseconds later) and reads the store. The
// saved state must be the one of the last checkpoint the trace shows passed, or the next one
// (whose change may have been saved the moment before the kill): one less is a loss, anything
// else a half-saved purchase or a price paid twice. The next round goes on from what was saved.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/GameProcess.h"
#include "platform/prefs/PlayerPrefsStore.h"
#include "support/EngineTest.h"

using e2e_support::GameProcess;
using e2e_support::ReadAll;
using testing_support::TempDir;

namespace {

constexpr int kVehicles = 4;
constexpr int kVehiclePrice[kVehicles] = {0, 500, 1000, 2000};  // the garage's Cash prices
constexpr int kSmashPrice = 300;                                // mode 1, for Cash
constexpr int kTvVideos = 2;                                    // mode 2, by videos
constexpr int kPackVideos = 2, kPackCash = 500;                 // the first cash-shop pack

// What the player owns and has chosen, as the game saves it.
struct Owned {
    int cash = 50;
    int packVideos = 0;
    bool vehicle[kVehicles] = {true, false, false, false};
    int selectedVehicle = 0;
    bool smash = false, tv = false;
    int tvVideos = 0;
    int selectedMode = 0;

    bool operator==(const Owned& o) const {
        for (int v = 1; v < kVehicles; ++v)
            if (vehicle[v] != o.vehicle[v]) return false;
        return cash == o.cash && packVideos == o.packVideos && selectedVehicle == o.selectedVehicle &&
               smash == o.smash && tv == o.tv && tvVideos == o.tvVideos && selectedMode == o.selectedMode;
    }
    std::string Text() const {
        std::ostringstream s;
        s << "Cash " << cash << ", pack " << packVideos << "/" << kPackVideos << ", vehicles ";
        for (int v = 0; v < kVehicles; ++v) s << (vehicle[v] ? "1" : "0");
        s << " (chosen " << selectedVehicle << "), smash party " << smash << ", tv night " << tv << " (" << tvVideos
          << " videos), chosen mode " << selectedMode;
        return s.str();
    }
    static Owned Saved(const std::filesystem::path& data) {
        engine::PlayerPrefsStore store(data, testing_support::kPrefsApplicationId);
        Owned o;
        o.cash = store.GetInt("Cash", 50);
        o.packVideos = store.GetInt("adCountshopcash500");
        for (int v = 1; v < kVehicles; ++v) o.vehicle[v] = store.GetInt("UnlockedVehicle" + std::to_string(v)) == 1;
        o.selectedVehicle = store.GetInt("SelectedVehicle");
        o.smash = store.GetInt("selectedMode1") == 1;
        o.tv = store.GetInt("selectedMode2") == 1;
        o.tvVideos = store.GetInt("adCountmode2");
        o.selectedMode = store.GetInt("selectedMode");
        return o;
    }
};

std::string Quote(const std::string& s) { return "\"" + s + "\""; }
std::string Click(const std::string& button) { return "{\"click\": " + Quote(button) + "}"; }
std::string ExpectText(const std::string& object, const std::string& text) {
    return "{\"expect\": {\"text\": " + Quote(object) + ", \"equals\": " + Quote(text) + "}}";
}
std::string ExpectShown(const std::string& object) {
    return "{\"expect\": {\"object\": " + Quote(object) + ", \"active\": true}}";
}

// A scenario being written, with the state the game shows at each of its checkpoints.
struct Script {
    std::vector<std::string> steps;
    std::vector<std::pair<int, Owned>> checkpoints;  // step number (from 1), state shown by then

    void Add(std::string step) { steps.push_back(std::move(step)); }
    void Checkpoint(std::string expectation, const Owned& shown) {
        Add(std::move(expectation));
        checkpoints.emplace_back(static_cast<int>(steps.size()), shown);
    }
    // A rewarded video asked for by the last click, watched to its end on the AdMob screen.
    void WatchVideo() {
        Add(R"({"waitReal": 1.2})");
        Add(R"({"sim": {"admob": {"watchToEnd": true}}})");
        Add(R"({"waitReal": 2.5})");
    }
    void ToModes() {
        Add(Click("PlayButton"));
        Add(Click("SelectVehicleButton"));  // the chosen vehicle again: the mode panel
        Add(R"({"waitReal": 2.5})");        // the garage's interstitial request settles
    }
    std::string Json() const {
        std::string s = "{\"name\": \"saved progress under kill -9\", \"scene\": \"_splash\", \"steps\": [\n";
        for (std::size_t i = 0; i < steps.size(); ++i) s += (i ? ",\n" : "") + steps[i];
        return s + "\n]}\n";
    }
};

// One menu action chosen at random among those open to `m`, written to `s`; `m` becomes the
// state after it.
void AddAction(Script& s, Owned& m, std::mt19937& rng) {
    std::vector<int> buyable, choosable;
    for (int v = 1; v < kVehicles; ++v)
        if (!m.vehicle[v] && m.cash >= kVehiclePrice[v]) buyable.push_back(v);
    for (int v = 0; v < kVehicles; ++v)
        if (m.vehicle[v] && v != m.selectedVehicle) choosable.push_back(v);
    enum Kind { FreeCash, PackVideo, BuyVehicle, ChooseVehicle, UnlockSmash, TvVideo, ChooseMode };
    std::vector<Kind> open{FreeCash, FreeCash, PackVideo, PackVideo};
    if (!buyable.empty()) open.insert(open.end(), {BuyVehicle, BuyVehicle});
    if (!choosable.empty()) open.push_back(ChooseVehicle);
    if (!m.smash && m.cash >= kSmashPrice) open.push_back(UnlockSmash);
    if (!m.tv) open.push_back(TvVideo);
    if (m.smash || m.selectedMode != 0) open.push_back(ChooseMode);
    const Kind k = open[std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(rng)];
    auto pick = [&](const std::vector<int>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    auto toVehicle = [&](int v) {
        s.Add(Click("PlayButton"));  // the garage opens on the chosen vehicle
        for (int n = (v - m.selectedVehicle + kVehicles) % kVehicles; n > 0; --n) s.Add(Click("NextVehicleButton"));
    };
    // The menus ask for an interstitial on some panel changes (none is served); a video asked
    // for while that request is under way is refused, so each action waits such a request out
    // before it asks for one.
    s.Add(R"({"waitReal": 2.5})");
    switch (k) {
        case FreeCash:
            s.Add(Click("FreeCashButton"));
            s.WatchVideo();
            m.cash = m.cash > INT_MAX - 100 ? INT_MAX : m.cash + 100;
            s.Checkpoint(ExpectText("CashText", std::to_string(m.cash)), m);
            break;
        case PackVideo:
            s.Add(Click("ShopButton"));
            s.Add(R"({"waitReal": 2.5})");
            s.Add(Click("ShopPack0ClaimButton"));
            s.WatchVideo();
            if (++m.packVideos >= kPackVideos) {
                m.packVideos = 0;
                m.cash += kPackCash;
            }
            s.Checkpoint(
                ExpectText("ShopPack0Counter", std::to_string(m.packVideos) + "/" + std::to_string(kPackVideos)), m);
            s.Add(ExpectText("ShopCashText", std::to_string(m.cash)));
            s.Add(Click("ShopCloseButton"));
            break;
        case BuyVehicle: {
            const int v = pick(buyable);
            toVehicle(v);
            s.Add(Click("BuyVehicleButton"));
            m.cash -= kVehiclePrice[v];
            m.vehicle[v] = true;
            s.Checkpoint(ExpectText("GarageCashText", std::to_string(m.cash)), m);
            s.Add(ExpectShown("SelectVehicleButton"));
            s.Add(Click("GarageBackButton"));
            break;
        }
        case ChooseVehicle: {
            const int v = pick(choosable);
            toVehicle(v);
            s.Add(Click("SelectVehicleButton"));
            m.selectedVehicle = v;
            s.Checkpoint(ExpectShown("ModeSelectionPanel"), m);
            s.Add(Click("ModeHomeButton"));
            break;
        }
        case UnlockSmash:
            s.ToModes();
            s.Add(Click("Mode1Button"));
            s.Add(Click("ModePurchaseButton"));
            m.cash -= kSmashPrice;
            m.smash = true;
            s.Checkpoint(ExpectText("ModeCashText", std::to_string(m.cash)), m);
            s.Add(Click("ModeHomeButton"));
            break;
        case TvVideo:
            s.ToModes();
            s.Add(Click("Mode2Button"));
            s.Add(Click("ModeWatchVideoButton"));
            s.WatchVideo();
            if (++m.tvVideos >= kTvVideos) {
                m.tvVideos = 0;
                m.tv = true;
            }
            s.Checkpoint(ExpectText("ModeCashText", std::to_string(m.cash)), m);
            s.Add(Click("ModeHomeButton"));
            break;
        case ChooseMode: {
            const int mode = m.selectedMode == 0 ? 1 : 0;
            s.ToModes();
            s.Add(Click("Mode" + std::to_string(mode) + "Button"));  // both are played by levels
            m.selectedMode = mode;
            s.Checkpoint(ExpectShown("LvlSelectionPanel"), m);
            s.Add(Click("LvlBackButton"));
            s.Add(Click("ModeHomeButton"));
            break;
        }
    }
}

// The "step" records of a trace: step number and whether it held, in order.
std::vector<std::pair<int, bool>> StepsRun(const std::string& trace) {
    std::vector<std::pair<int, bool>> run;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"kind\":\"step\"") == std::string::npos || line.back() != '}') continue;
        const auto at = line.find("\"at\":\"step ");
        if (at == std::string::npos) continue;
        const int n = std::atoi(line.c_str() + at + 11);
        if (line[at + 11 + std::to_string(n).size()] != '"') continue;  // a nested step
        run.emplace_back(n, line.find("\"ok\":true") != std::string::npos);
    }
    return run;
}

TEST(SavedProgressTest, KillNineAtRandomMomentsLosesNothingShownAndNeverPaysTwice) {
    constexpr int kRounds = 100;
    std::mt19937 rng(25);
    TempDir dir;
    const auto data = dir.path() / "data";
    Owned owned;  // what the store holds at the start of each round
    int killed = 0, shownCheckpoints = 0, lost = 0, paidTwice = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Script s;
        // Only rewarded videos are served, every one of them watched and paid: the menus' other
        // ads would come up over the buttons.
        s.Add(R"({"sim": {"max": {"noFill": true}, "admob": {"interstitial": {"fillRate": 0},
                  "staticInterstitial": {"fillRate": 0}, "rewardedInterstitial": {"fillRate": 0},
                  "appOpen": {"fillRate": 0}, "rewarded": {"fillRate": 1, "loadLatency": 0.2,
                  "showFailureRate": 0, "rewardRate": 1}}}})");
        s.Add(R"({"waitReal": 12})");  // the splash, the menu, the networks started
        Owned m = owned;
        s.Checkpoint(ExpectText("CashText", std::to_string(m.cash)), m);
        const int actions = std::uniform_int_distribution<int>(3, 6)(rng);
        for (int a = 0; a < actions; ++a) AddAction(s, m, rng);
        const auto scenario = dir.path() / "round.json", trace = dir.path() / "round.jsonl";
        std::filesystem::remove(trace);  // no step of the round before is taken for this one's
        std::ofstream(scenario) << s.Json() << std::flush;
        const int killAfter = std::uniform_int_distribution<int>(1, static_cast<int>(s.steps.size()))(rng);
        const auto extra = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(rng));
        GameProcess game(dir.path(), "round",
                         {"--headless", "--data-dir", data, "--scenario", scenario, "--trace", trace});
        bool sent = false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!game.Ended() && !sent && std::chrono::steady_clock::now() < until) {
            const auto run = StepsRun(ReadAll(trace));
            if (!run.empty() && run.back().first >= killAfter) {
                std::this_thread::sleep_for(extra);
                game.Signal(SIGKILL);
                sent = true;
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        const int status = game.Wait(60);
        ASSERT_TRUE(status == 0 || status == 1000 + SIGKILL) << "status " << status << "\n" << game.err();
        killed += status != 0;

        // The last checkpoint the trace shows passed; every step before it held.
        const auto run = StepsRun(ReadAll(trace));
        for (auto& [n, ok] : run) ASSERT_TRUE(ok) << "step " << n << " did not hold\n" << s.Json() << game.err();
        std::size_t shown = 0;
        for (std::size_t c = 0; c < s.checkpoints.size(); ++c)
            if (!run.empty() && run.back().first >= s.checkpoints[c].first) shown = c;
        if (status == 0) {
            ASSERT_EQ(shown, s.checkpoints.size() - 1) << game.err();
        }
        shownCheckpoints += static_cast<int>(shown);
        const Owned& before = s.checkpoints[shown].second;
        const Owned* next = shown + 1 < s.checkpoints.size() ? &s.checkpoints[shown + 1].second : nullptr;

        {
            engine::PlayerPrefsStore store(data, testing_support::kPrefsApplicationId);
            ASSERT_TRUE(store.persistent() && !store.setAsidePath()) << "the store opens as it was left";
        }
        const Owned saved = Owned::Saved(data);
        const bool asShown = saved == before || (next && saved == *next);
        if (!asShown) {
            // An unlock of the checkpoint missing, or less Cash than either state holds, is a
            // loss; anything else is a price taken without its goods, or twice.
            bool less = (before.smash && !saved.smash) || (before.tv && !saved.tv) ||
                        saved.cash < std::min(before.cash, next ? next->cash : before.cash);
            for (int v = 1; v < kVehicles; ++v) less = less || (before.vehicle[v] && !saved.vehicle[v]);
            ++(less ? lost : paidTwice);
        }
        EXPECT_TRUE(asShown) << "shown at step " << s.checkpoints[shown].first << ": " << before.Text()
                             << "\nnext: " << (next ? next->Text() : "none") << "\nsaved: " << saved.Text();
        owned = saved;
    }
    std::printf(
        "%d rounds, %d killed, %d checkpoints shown before the end; %d lost of what was shown, %d paid "
        "twice\n",
        kRounds, killed, shownCheckpoints, lost, paidTwice);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(paidTwice, 0);
    EXPECT_GE(killed, kRounds / 2) << "most rounds end by the kill, not by themselves";
}

// A save in a folder the game may read but not write: the menu shows the saved Cash; saving is
// refused with one error line; the folder is left exactly as it was.
TEST(SavedProgressTest, AReadOnlyDataFolderIsShownAndNeverWritten) {
    TempDir dir;
    const auto data = dir.path() / "data", out = dir.path() / "out";
    {
        engine::PlayerPrefsStore store(data, testing_support::kPrefsApplicationId);
        store.SetInt("Cash", 999);
        ASSERT_TRUE(store.Save());
    }
    std::filesystem::create_directories(out);
    std::filesystem::permissions(out, std::filesystem::perms::all);
    const auto scenario = out / "readonly.json";
    std::ofstream(scenario) << R"({"scene": "_splash", "steps": [{"waitReal": 4},
        {"expect": {"text": "CashText", "equals": "999"}}, {"pause": true}, {"pause": false}]})";
    if (geteuid() != 0)
        for (const auto& p : {data / "prefs.sqlite", data})
            std::filesystem::permissions(p, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    auto listing = [&] {
        std::string s;
        for (auto& f : std::filesystem::directory_iterator(data))
            s += f.path().filename().string() + " " + std::to_string(f.file_size()) + " " +
                 std::to_string(f.last_write_time().time_since_epoch().count()) + "\n";
        return s;
    };
    const std::string before = listing();
    GameProcess game(dir.path(), "game", {"--headless", "--data-dir", data, "--scenario", scenario},
                     std::filesystem::path(MISCHIEF_SOURCE_DIR) / "config", true);
    EXPECT_EQ(game.Wait(), 0) << game.out() << game.err();
    const std::string err = game.err();
    int errors = 0;
    for (std::size_t at = err.find("[error]"); at != std::string::npos; at = err.find("[error]", at + 1)) ++errors;
    EXPECT_EQ(errors, 1) << err;
    EXPECT_NE(err.find("is read-only; the saved values are read, and saving is refused"), std::string::npos) << err;
    EXPECT_EQ(listing(), before);
    std::filesystem::permissions(data, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
}

}  // namespace
