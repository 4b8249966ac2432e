// The connectivity check against a local HTTP server: a probe that is answered hides the panel,
// one that is refused, answered with an error status or never answered (its time-out) shows it;
// the interval in game time, the switch, the player's close and its recheck, the retry button
// that only closes, and the simulated link that flaps.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/app/Network.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "sdk/ServiceTestSupport.h"
#include "sdk/SimulatedNetwork.h"
#include "services/InternetChecker.h"

using namespace engine;
using testing_support::LocalEndpoint;

namespace {

// A port that takes connections (the system's backlog completes them) and never answers.
class SilentPort {
public:
    SilentPort() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&a), len), 0);
        EXPECT_EQ(listen(fd_, 16), 0);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
    }
    ~SilentPort() { close(fd_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

private:
    int fd_ = -1;
    int port_ = 0;
};

// A port where nothing listens any more: connections are refused.
std::string RefusingUrl() {
    LocalEndpoint gone([](const httplib::Request&, httplib::Response&) {});
    return gone.url("/");
}

class InternetCheckerTest : public testing_support::ServicesTest {
protected:
    InternetCheckerTest() : up([this](const httplib::Request&, httplib::Response& r) { r.status = status.load(); }) {
        build.probeTimeoutSeconds = 0.5;
        UseProbe(up.url("/"));
    }
    void UseProbe(const std::string& url) {
        build.web.probe = url;
        ConfigureServices();
    }
    InternetChecker* Make(bool switchOn = true) {
        GameObject* host = GameObject::Create("InternetChecker");
        auto* c = host->AddComponent<InternetChecker>();
        GameObject* panel = GameObject::Create("NoInternetPanel");
        panel->SetActive(false);
        c->noInternetPanel = panel;
        c->retryButton = GameObject::Create("RetryButton")->AddComponent<Button>();
        c->checkSwitch = [switchOn] { return switchOn; };
        return c;
    }
    static bool Shown(InternetChecker* c) { return c->noInternetPanel->activeSelf(); }
    // Frames until the probe under way has been acted on.
    bool Settle(InternetChecker* c) {
        return StepUntil([c] { return !c->_isChecking; }, 600);
    }

    std::atomic<int> status{200};
    LocalEndpoint up;
};

TEST_F(InternetCheckerTest, TheProbesAnswerDecidesThePanel) {
    SilentPort silent;
    struct Row {
        const char* what;
        std::string url;
        bool shown;
    } rows[] = {
        {"answered 200", up.url("/"), false},
        {"answered 503", up.url("/"), true},
        {"refused", RefusingUrl(), true},
        {"never answered (time-out)", silent.url(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        status = std::string(row.what) == "answered 503" ? 503 : 200;
        UseProbe(row.url);
        InternetChecker* c = Make();
        Step();  // starts: the first probe goes out at once
        EXPECT_EQ(c->probesSent(), 1);
        ASSERT_TRUE(Settle(c));
        EXPECT_EQ(Shown(c), row.shown);
        Destroy(&c->gameObject());
        Step();
    }
    EXPECT_GE(up.requests(), 2);
}

TEST_F(InternetCheckerTest, LostAndBackWithinOneIntervalInGameTime) {
    InternetChecker* c = Make();
    Step();
    ASSERT_TRUE(Settle(c));
    EXPECT_FALSE(Shown(c));
    status = 500;
    Advance(5.1);
    ASSERT_TRUE(Settle(c));
    EXPECT_TRUE(Shown(c)) << "shown within one interval plus the request";
    EXPECT_EQ(c->probesSent(), 2);
    status = 200;
    Advance(5.1);
    ASSERT_TRUE(Settle(c));
    EXPECT_FALSE(Shown(c));

    // Frozen, the loop stands still: no new probe starts.
    GameObject* shop = GameObject::Create("Shop");
    Time::Freeze(shop);
    const int sent = c->probesSent();
    Advance(30);
    EXPECT_EQ(c->probesSent(), sent);
    Time::ReleaseFreeze(shop);
    Advance(5.1);
    EXPECT_EQ(c->probesSent(), sent + 1);
}

TEST_F(InternetCheckerTest, SwitchOffSendsNothingAndLeavesThePanel) {
    InternetChecker* c = Make(false);
    c->noInternetPanel->SetActive(true);
    Advance(20);
    EXPECT_EQ(c->probesSent(), 0);
    EXPECT_EQ(up.requests(), 0);
    EXPECT_TRUE(Shown(c));
    c->retryButton->Click();
    EXPECT_TRUE(Shown(c)) << "the button is bound only when the check runs";
}

TEST_F(InternetCheckerTest, ClosedPanelStaysClosedUntilTheDeviceReportsNoNetwork) {
    status = 500;  // a captive portal: the device reports a network, the probe fails
    InternetChecker* c = Make();
    Step();
    ASSERT_TRUE(Settle(c));
    ASSERT_TRUE(Shown(c));
    c->retryButton->Click();
    EXPECT_FALSE(Shown(c));
    EXPECT_TRUE(c->_panelManuallyClosed);
    Advance(31);  // just after a recheck of the loop: its next probe is due in about 4 s
    EXPECT_FALSE(Shown(c)) << "closed by the player while the device still reports a network";

    Network::SetInternetReachability(NetworkReachability::NotReachable);
    // A failed probe, then 10 s of game time, then the device is asked: back within an interval,
    // a request and the delay, never at once.
    const double at = Time::time();
    ASSERT_TRUE(StepUntil([c] { return Shown(c); }, 60 * 16));
    EXPECT_GT(Time::time() - at, 1.0);
    EXPECT_FALSE(c->_panelManuallyClosed);

    // A successful probe hides it and forgets the close.
    status = 200;
    Network::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Advance(5.1);
    ASSERT_TRUE(Settle(c));
    EXPECT_FALSE(Shown(c));
}

TEST_F(InternetCheckerTest, RetryButtonOnlyClosesThePanel) {
    status = 500;
    InternetChecker* c = Make();
    Step();
    ASSERT_TRUE(Settle(c));
    ASSERT_TRUE(Shown(c));
    Advance(1);  // between two probes of the loop
    const int sent = c->probesSent();
    c->retryButton->Click();
    EXPECT_FALSE(Shown(c));
    EXPECT_TRUE(c->_panelManuallyClosed);
    EXPECT_EQ(c->probesSent(), sent) << "the button sends no probe";
    // The loop keeps its own interval: its next probe comes 5 s after its last, fails, and the
    // panel stays closed while the device reports a network.
    Advance(3.5);
    EXPECT_EQ(c->probesSent(), sent);
    Advance(1.0);
    EXPECT_EQ(c->probesSent(), sent + 1);
    Advance(12.0);
    EXPECT_FALSE(Shown(c)) << "closed by the player, it does not come back after the retry";
    // The connection back: the next probe forgets the close.
    status = 200;
    Advance(5.1);
    ASSERT_TRUE(Settle(c));
    EXPECT_FALSE(c->_panelManuallyClosed);
}

TEST_F(InternetCheckerTest, TheSimulatedLinkFlaps) {
    sim.network.flapUpSeconds = 6;
    sim.network.flapDownSeconds = 6;
    ConfigureServices();
    InternetChecker* c = Make();
    c->checkInterval = 1;
    std::vector<bool> shown, reachable;
    for (int i = 0; i < 24; ++i) {
        Advance(1.0);
        shown.push_back(Shown(c));
        reachable.push_back(Network::IsReachable());
    }
    // Up for 6 s, down for 6 s, up again: the panel follows within a probe.
    for (int s : {2, 3, 4, 14, 15, 16}) EXPECT_FALSE(shown[s]) << "second " << s + 1;
    for (int s : {8, 9, 10, 20, 21, 22}) EXPECT_TRUE(shown[s]) << "second " << s + 1;
    EXPECT_TRUE(reachable[3]);
    EXPECT_FALSE(reachable[9]);
    EXPECT_TRUE(reachable[15]);
    EXPECT_TRUE(log->Contains("Network (simulated): link down"));
}

// Headless runs: the simulated link answers the probe, so no request goes out (the probe's own
// server is never asked) and the panel still follows the link.
TEST_F(InternetCheckerTest, HeadlessRunsAnswerTheProbeFromTheSimulatedLink) {
    sdk::ServiceHub::Get().SetProbeAnsweredByLink(true);
    sim.network.flapUpSeconds = 6;
    sim.network.flapDownSeconds = 6;
    ConfigureServices();
    InternetChecker* c = Make();
    c->checkInterval = 1;
    std::vector<bool> shown;
    for (int i = 0; i < 12; ++i) {
        Advance(1.0);
        shown.push_back(Shown(c));
    }
    EXPECT_GE(c->probesSent(), 10);
    EXPECT_EQ(up.requests(), 0) << "a probe went out";
    for (int s : {2, 3, 4}) EXPECT_FALSE(shown[s]) << "second " << s + 1;
    for (int s : {8, 9, 10}) EXPECT_TRUE(shown[s]) << "second " << s + 1;
    sdk::ServiceHub::Get().SetProbeAnsweredByLink(false);
}

}  // namespace
