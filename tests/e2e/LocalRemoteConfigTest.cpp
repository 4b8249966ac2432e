// The stand-in remote-values server of local runs: it answers a template as the service answers
// a fetch, on the configured path taken literally, and two copies of the game never share its
// port.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/LocalRemoteConfig.h"
#include "sdk/HttpClient.h"
#include "sdk/ServiceHub.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

// A port nothing listens on right now (the kernel's pick for a socket closed again at once).
int FreePort() {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    close(s);
    return ntohs(a.sin_port);
}

class LocalRemoteConfigTest : public testing_support::EngineTest {
protected:
    // A config folder whose endpoint is `url` and whose answer file holds `answer`.
    std::filesystem::path ConfigDir(const testing_support::TempDir& dir, const std::string& url,
                                    const std::string& answer) {
        std::ofstream(dir.path() / "build_settings.json") << R"({"web":{"remoteConfigEndpoint":")" << url << R"("}})";
        std::ofstream(dir.path() / "remote_config.json") << answer;
        return dir.path();
    }
    sdk::HttpResult Get(const std::string& url) { return http->Get(url, 5, 65536); }
    std::unique_ptr<sdk::HttpClient> http = sdk::MakeCurlHttpClient();
};

// Characters that mean something in a pattern are plain text in the path: no abort at start, and
// the game's own fetch of the configured address gets the answer, every other path a 404.
TEST_F(LocalRemoteConfigTest, TheRouteIsThePathTakenLiterally) {
    for (const std::string path : {"/remote-config", "/remote[config", "/a(b", "/remote+config", "/a.b*"}) {
        SCOPED_TRACE(path);
        testing_support::TempDir dir;
        const std::string url = "http://127.0.0.1:" + std::to_string(FreePort()) + path;
        auto server = app::LocalRemoteConfig::StartFor(ConfigDir(dir, url, R"({"entries":{}})"));
        ASSERT_TRUE(server) << log->Dump();
        EXPECT_EQ(server->endpoint(), url);
        sdk::HttpResult r = Get(url);
        EXPECT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.body, R"({"entries":{}})");
        const std::string base = url.substr(0, url.size() - path.size());
        EXPECT_EQ(Get(base + "/remoteXconfig").status, 404);
        EXPECT_EQ(Get(base + "/").status, 404);
    }
}

// A second copy finds the port taken: it serves on a free one, says so, and the game fetches from
// there, so each copy gets its own answer.
TEST_F(LocalRemoteConfigTest, ASecondCopyServesOnAFreePortAndFetchesFromThere) {
    testing_support::TempDir a, b;
    const std::string url = "http://127.0.0.1:" + std::to_string(FreePort()) + "/remote-config";
    auto first = app::LocalRemoteConfig::StartFor(ConfigDir(a, url, R"({"from":"first"})"));
    auto second = app::LocalRemoteConfig::StartFor(ConfigDir(b, url, R"({"from":"second"})"));
    ASSERT_TRUE(first && second) << log->Dump();
    EXPECT_EQ(first->endpoint(), url);
    EXPECT_NE(second->endpoint(), url);
    EXPECT_EQ(log->Count(LogType::Warning, "is taken (another copy of the game?); serving on port"), 1) << log->Dump();
    EXPECT_EQ(Get(url).body, R"({"from":"first"})");
    EXPECT_EQ(Get(second->endpoint()).body, R"({"from":"second"})");

    sdk::ServiceHub& hub = sdk::ServiceHub::Get();
    second->UseIn(hub);
    EXPECT_EQ(hub.build().web.remoteConfigEndpoint, second->endpoint());
}

// A template is answered as the service answers a fetch, every time; the log says once which
// shape the file is and once for each parameter whose conditions are not evaluated. One the
// service would not publish is not served at all.
TEST_F(LocalRemoteConfigTest, ATemplateIsAnsweredAsTheServiceAnswersAFetch) {
    testing_support::TempDir dir;
    const std::string url = "http://127.0.0.1:" + std::to_string(FreePort()) + "/remote-config";
    auto server = app::LocalRemoteConfig::StartFor(ConfigDir(dir, url, R"({
        "conditions": [{"name": "testers", "expression": "true"}],
        "parameters": {"IsRewardOnInter": {"defaultValue": {"value": "true"}, "valueType": "BOOLEAN",
                                           "conditionalValues": {"testers": {"value": "false"}}}},
        "parameterGroups": {"Ad breaks": {"parameters": {
            "InterBreakTimeDelay": {"defaultValue": {"value": "20"}, "valueType": "NUMBER",
                                    "conditionalValues": {"testers": {"value": "5"}}}}}},
        "version": {"versionNumber": "4"}})"));
    ASSERT_TRUE(server) << log->Dump();
    for (int i = 0; i < 2; ++i) {
        sdk::HttpResult r = Get(url);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(nlohmann::json::parse(r.body), nlohmann::json::parse(R"({
            "entries": {"IsRewardOnInter": "true", "InterBreakTimeDelay": "20"},
            "state": "UPDATE", "templateVersion": "4"})"));
    }
    EXPECT_EQ(log->Count(LogType::Log, "is a template (version 4); serving 2 default values"), 1) << log->Dump();
    for (const char* key : {"\"IsRewardOnInter\" has conditional values", "\"InterBreakTimeDelay\" has conditional"})
        EXPECT_EQ(log->Count(LogType::Log, key), 1) << key << "\n" << log->Dump();
    server.reset();

    ExpectLog(LogType::Error, "Local remote config: ");
    testing_support::TempDir bad;
    EXPECT_FALSE(app::LocalRemoteConfig::StartFor(
        ConfigDir(bad, url, R"({"parameters": {"InterBreakTimeDelay": {"defaultValue": {"value": "soon"},
                                                                      "valueType": "NUMBER"}}})")));
    EXPECT_EQ(log->Count(LogType::Error,
                         "parameters.InterBreakTimeDelay.defaultValue.value \"soon\" is not a NUMBER; "
                         "nothing is served"),
              1)
        << log->Dump();
}

}  // namespace
