// Stands in for the remote-configuration service on this machine: serves the answer file
// config/remote_config.json on the loopback endpoint that the build settings name, so a local
// run fetches and activates real remote values. Only for endpoints on 127.0.0.1 or localhost.
//
// The file is the service's template as its console exports it: every fetch is answered as the
// service answers it, each parameter's (and each group's parameter's) default value as text,
// state UPDATE and the template's version (sdk/RemoteConfigTemplate.h). Conditions are not
// evaluated; the log says so once for each parameter with conditional values. A file in our own
// {"entries": ...} shape is served as it stands. One log line says which shape was read.
//
// The route is the configured path taken literally (any other path is answered 404). The port is
// bound exclusively: when another program (say a second copy of the game) already listens there,
// this one serves on a free port instead, says so in the log, and UseIn points the game's
// fetches at it, so two copies never answer each other's fetches.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace sdk {
class ServiceHub;
}

namespace app {

class LocalRemoteConfig {
public:
    // Null (with a line saying why) when the endpoint is not on this machine, the answer file is
    // missing, it is a template the service would refuse, or no port can be bound; the game then
    // runs on its in-app defaults as it would offline.
    static std::unique_ptr<LocalRemoteConfig> StartFor(const std::filesystem::path& configDir);
    // Serves `file` (either shape) at /remote-config on a free loopback port (a scenario's own
    // remote values); null, with a line saying why, when it cannot.
    static std::unique_ptr<LocalRemoteConfig> ServeFile(const std::filesystem::path& file);
    ~LocalRemoteConfig();
    LocalRemoteConfig(const LocalRemoteConfig&) = delete;
    LocalRemoteConfig& operator=(const LocalRemoteConfig&) = delete;

    // Where this server answers: the configured endpoint, or the same path on the free port.
    const std::string& endpoint() const;
    // Main thread, once the engine runs: makes the hub fetch from endpoint() when that is not the
    // address of the build settings.
    void UseIn(sdk::ServiceHub& hub) const;

private:
    struct Impl;
    explicit LocalRemoteConfig(std::unique_ptr<Impl> impl);
    // `configuredPort` 0: any free port, and the endpoint is always the one served.
    static std::unique_ptr<LocalRemoteConfig> Start(const std::filesystem::path& file, const std::string& configured,
                                                    int configuredPort, const std::string& path);
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
