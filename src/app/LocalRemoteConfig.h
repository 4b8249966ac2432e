// Stands in for the remote-configuration service on this machine: serves the answer file
// config/remote_config.json on the loopback endpoint that the build settings name, so a local
// run fetches and activates real remote values. Only for endpoints on 127.0.0.1 or localhost.
#pragma once

#include <filesystem>
#include <memory>

namespace app {

class LocalRemoteConfig {
public:
    // Null (with a line saying why) when the endpoint is not on this machine, the answer file is
    // missing or the port is taken; the game then runs on its in-app defaults as it would offline.
    static std::unique_ptr<LocalRemoteConfig> StartFor(const std::filesystem::path& configDir);
    ~LocalRemoteConfig();
    LocalRemoteConfig(const LocalRemoteConfig&) = delete;
    LocalRemoteConfig& operator=(const LocalRemoteConfig&) = delete;

private:
    struct Impl;
    explicit LocalRemoteConfig(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace app
