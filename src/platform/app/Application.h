// The application model: quitting, opening a web address, and the device's reachability.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/app/Network.h"

namespace engine {

class Application {
public:
    // Asks the engine to end the run (quit notice, preferences flushed).
    static void Quit();
    static bool quitRequested();

    // Opens an http or https address in the browser; anything else (other schemes, no host,
    // blanks or control characters) is refused with an error line. Returns whether it was
    // accepted. Where it goes is the opener's business (SetUrlOpener); by default the address
    // is recorded and logged.
    static bool OpenURL(const std::string& url);
    // The opener for a desktop run: starts "xdg-open" with the address as its one argument,
    // without a shell. Returns false (with an error line) when it cannot be started.
    static bool LaunchBrowser(const std::string& url);
    static void SetUrlOpener(std::function<void(const std::string&)> opener);
    // Desktop runs: accepted addresses go to LaunchBrowser.
    static void UseSystemBrowser();
    static const std::vector<std::string>& openedUrls();
    // Whether OpenURL would accept the address.
    static bool IsWebAddress(const std::string& url);

    static NetworkReachability internetReachability();
    // Simulation: what the device reports from now on.
    static void SetInternetReachability(NetworkReachability r);
};

}  // namespace engine
