#include "app/LocalRemoteConfig.h"

#include <httplib.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "platform/core/Debug.h"
#include "sdk/ServiceSettings.h"

namespace app {

struct LocalRemoteConfig::Impl {
    httplib::Server server;
    std::thread thread;
};

LocalRemoteConfig::LocalRemoteConfig(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LocalRemoteConfig::~LocalRemoteConfig() {
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::unique_ptr<LocalRemoteConfig> LocalRemoteConfig::StartFor(const std::filesystem::path& configDir) {
    const sdk::BuildSettings build = sdk::LoadBuildSettings(configDir / "build_settings.json");
    static const std::regex kLoopback(R"(^http://(127\.0\.0\.1|localhost):([0-9]{1,5})(/[^?#]*)?$)");
    std::smatch m;
    const std::string& endpoint = build.web.remoteConfigEndpoint;
    if (!std::regex_match(endpoint, m, kLoopback)) return nullptr;  // a real service: nothing to stand in for
    const int port = std::stoi(m[2].str());
    const std::string path = m[3].matched && !m[3].str().empty() ? m[3].str() : "/";
    std::ifstream in(configDir / "remote_config.json");
    if (!in) {
        engine::Debug::LogWarning("Local remote config: no " + (configDir / "remote_config.json").string() +
                                  "; the game runs on its in-app defaults");
        return nullptr;
    }
    std::stringstream body;
    body << in.rdbuf();
    auto impl = std::make_unique<Impl>();
    const std::string answer = body.str();
    impl->server.Get(path, [answer](const httplib::Request&, httplib::Response& r) { r.set_content(answer, "application/json"); });
    if (port < 1 || port > 65535 || !impl->server.bind_to_port("127.0.0.1", port)) {
        engine::Debug::LogWarning("Local remote config: port " + std::to_string(port) +
                                  " is taken; remote values come from whatever listens there");
        return nullptr;
    }
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->server.listen_after_bind(); });
    // Listening before the game's first fetch; bounded so a stuck start cannot hang the run.
    for (int i = 0; i < 1000 && !impl->server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine::Debug::Log("Local remote config: serving " + (configDir / "remote_config.json").string() + " at " + endpoint);
    return std::unique_ptr<LocalRemoteConfig>(new LocalRemoteConfig(std::move(impl)));
}

}  // namespace app
