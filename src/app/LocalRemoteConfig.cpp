#include "app/LocalRemoteConfig.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/core/Debug.h"
#include "platform/core/JsonReader.h"
#include "sdk/RemoteConfigTemplate.h"
#include "sdk/ServiceHub.h"
#include "sdk/ServiceSettings.h"

namespace app {

namespace {

struct LoopbackEndpoint {
    std::string host;
    int port = 0;
    std::string path = "/";
};

// http://127.0.0.1:<port><path> or http://localhost:<port><path>, without query or fragment.
// Parsed by hand: the path is data, never a pattern.
bool ParseLoopback(const std::string& url, LoopbackEndpoint& out) {
    const std::string scheme = "http://";
    if (url.rfind(scheme, 0) != 0) return false;
    std::string rest = url.substr(scheme.size());
    const std::size_t colon = rest.find(':');
    if (colon == std::string::npos) return false;
    out.host = rest.substr(0, colon);
    if (out.host != "127.0.0.1" && out.host != "localhost") return false;
    std::size_t i = colon + 1, digits = 0;
    long port = 0;
    while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9' && digits < 6) {
        port = port * 10 + (rest[i] - '0');
        ++i;
        ++digits;
    }
    // Five digits can still exceed 65535: 70000 passes here, and Start then falls back to a free
    // port.
    if (digits == 0 || digits > 5) return false;
    out.port = static_cast<int>(port);
    out.path = i < rest.size() ? rest.substr(i) : "/";
    if (out.path.empty()) out.path = "/";
    // Whatever follows the digits has to begin with a slash, so "8080abc" is refused. On false,
    // `out` may already be partly filled.
    if (out.path[0] != '/' || out.path.find_first_of("?#") != std::string::npos) return false;
    return true;
}

// The answer to every fetch: the service's answer for a template, our own shapes as they stand.
// Empty (with the error line) when the file cannot be served.
std::optional<std::string> ReadAnswer(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Debug::LogWarning("Local remote config: no " + file.string() +
                                  "; the game runs on its in-app defaults");
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    auto served = sdk::ServedRemoteAnswer(text.str(), sdk::kMaxAnswerBytes, &why);
    if (!served) {
        engine::Debug::LogError("Local remote config: " + file.string() + ": " + why +
                                "; nothing is served and the game runs on its in-app defaults");
        return std::nullopt;
    }
    switch (served->shape) {
        case sdk::RemoteFileShape::Template:
            engine::Debug::Log("Local remote config: " + file.string() + " is a template (version " +
                               (served->templateVersion.empty() ? "none" : served->templateVersion) + "); serving " +
                               std::to_string(served->values) + " default values as the service's fetch answer");
            for (const std::string& key : served->conditionalKeys)
                engine::Debug::Log("Local remote config: \"" + engine::ShownText(key) +
                                   "\" has conditional values; conditions are not evaluated here, its default "
                                   "value is served");
            break;
        case sdk::RemoteFileShape::Entries:
            engine::Debug::Log("Local remote config: " + file.string() +
                               " is in the plain entries shape; served as it stands");
            break;
        case sdk::RemoteFileShape::Other:
            engine::Debug::LogWarning("Local remote config: " + file.string() +
                                      " is neither a template nor an entries answer; served as it stands");
            break;
    }
    // The shape only chose the log lines; ServedRemoteAnswer had already prepared the body. It is
    // a member rather than a local variable, so a plain return would copy it.
    return std::move(served->body);
}

}  // namespace

// The listening thread holds a raw pointer to this struct, so it must stay at one address and
// outlive the thread.
struct LocalRemoteConfig::Impl {
    httplib::Server server;
    std::thread thread;
    std::string configured;
    std::string endpoint;
};

LocalRemoteConfig::LocalRemoteConfig(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LocalRemoteConfig::~LocalRemoteConfig() {
    // Stopping first makes listen_after_bind return; a join before it would wait forever. The join
    // is needed because destroying a joinable std::thread ends the process.
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

const std::string& LocalRemoteConfig::endpoint() const { return impl_->endpoint; }

void LocalRemoteConfig::UseIn(sdk::ServiceHub& hub) const {
    if (hub.build().web.remoteConfigEndpoint == impl_->endpoint) return;
    // Changes a copy of the current settings, so that every other build value and the simulation
    // settings go back to Configure as they were.
    sdk::BuildSettings build = hub.build();
    build.web.remoteConfigEndpoint = impl_->endpoint;
    hub.Configure(build, hub.simulation());
}

std::unique_ptr<LocalRemoteConfig> LocalRemoteConfig::StartFor(const std::filesystem::path& configDir) {
    const sdk::BuildSettings build = sdk::LoadBuildSettings(configDir / "build_settings.json");
    LoopbackEndpoint where;
    if (!ParseLoopback(build.web.remoteConfigEndpoint, where))
        return nullptr;  // a real service: nothing to stand in for
    return Start(configDir / "remote_config.json", build.web.remoteConfigEndpoint, where.port, where.path);
}

std::unique_ptr<LocalRemoteConfig> LocalRemoteConfig::ServeFile(const std::filesystem::path& file) {
    return Start(file, "", 0, "/remote-config");
}

std::unique_ptr<LocalRemoteConfig> LocalRemoteConfig::Start(const std::filesystem::path& file,
                                                            const std::string& configured, int configuredPort,
                                                            const std::string& path) {
    // Read before a port is bound, so a bad file opens nothing. The text is kept from here on:
    // later edits to the file show only after a new start.
    auto served = ReadAnswer(file);
    if (!served) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->configured = configured;
    const std::string answer = std::move(*served);
    // The server hands the handler the path with %xx escapes decoded.
    const std::string decoded = httplib::detail::decode_url(path, false);
    // Every path reaches this handler; only the configured one, compared as text, gets the answer.
    impl->server.Get(".*", [answer, path, decoded](const httplib::Request& q, httplib::Response& r) {
        if (q.path != path && q.path != decoded) {
            r.status = 404;
            return;
        }
        r.set_content(answer, "application/json");
    });
    // Exclusive: address reuse only (a restart may bind over connections still closing); no port
    // sharing, so a second listener on the same port is refused instead of splitting the fetches.
    impl->server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    int port = configuredPort;
    if (port == 0) {
        port = impl->server.bind_to_any_port("127.0.0.1");
        if (port <= 0) {
            engine::Debug::LogError("Local remote config: cannot listen on 127.0.0.1 (no free port was given) for " +
                                    file.string());
            return nullptr;
        }
    } else if (port < 1 || port > 65535 || !impl->server.bind_to_port("127.0.0.1", port)) {
        port = impl->server.bind_to_any_port("127.0.0.1");
        if (port <= 0) {
            engine::Debug::LogError("Local remote config: cannot listen on 127.0.0.1 (port " +
                                    std::to_string(configuredPort) +
                                    " is taken and no free port was given); the "
                                    "game runs on its in-app defaults");
            return nullptr;
        }
        engine::Debug::LogWarning("Local remote config: port " + std::to_string(configuredPort) +
                                  " is taken (another copy of the game?); serving on port " + std::to_string(port) +
                                  " and fetching from there");
    }
    impl->endpoint = port == configuredPort ? configured : "http://127.0.0.1:" + std::to_string(port) + path;
    // Moving the unique_ptr into the returned object leaves the Impl where it is, so this pointer
    // stays valid for the thread.
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->server.listen_after_bind(); });
    // Listening before the game's first fetch; bounded so a stuck start cannot hang the run.
    for (int i = 0; i < 1000 && !impl->server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine::Debug::Log("Local remote config: serving " + file.string() + " at " + impl->endpoint);
    return std::unique_ptr<LocalRemoteConfig>(new LocalRemoteConfig(std::move(impl)));
}

}  // namespace app
