/*
 * Forwards quitting and reachability, and puts web addresses through one check before they reach a
 * replaceable opener. OpenURL records an accepted address in AppState, then calls the opener
 * stored there or only logs. UseSystemBrowser installs LaunchBrowser as that opener; it repeats
 * the check because it can also be called directly.
 */
#include "platform/app/Application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <thread>

#include "platform/app/AppState.h"
#include "platform/core/Debug.h"

extern char** environ;

namespace engine {

void Application::Quit() { Engine::Current().Quit(); }
bool Application::quitRequested() { return Engine::Current().quitRequested(); }

bool Application::IsWebAddress(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = url.substr(0, colon);
    // The cast matters: std::tolower is undefined for negative char values.
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    if (url.compare(colon, 3, "://") != 0) return false;
    std::string rest = url.substr(colon + 3);
    if (rest.empty() || rest[0] == '/') return false;  // no host
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // blanks and control characters
    return true;
}

bool Application::OpenURL(const std::string& url) {
    if (!IsWebAddress(url)) {
        Debug::LogError("Application.OpenURL: refused '" + url + "': only http and https addresses are opened");
        return false;
    }
    AppState& s = AppState::Get();
    // Recorded before the opener runs, so the list and the true result mean accepted, not shown in
    // a browser.
    s.openedUrls.push_back(url);
    if (s.urlOpener) {
        s.urlOpener(url);
    } else {
        Debug::Log("Application.OpenURL: " + url + " (headless: recorded, not opened)");
    }
    return true;
}

bool Application::LaunchBrowser(const std::string& url) {
    if (!IsWebAddress(url)) {
        Debug::LogError("Application.LaunchBrowser: refused '" + url + "'");
        return false;
    }
    std::string prog = "xdg-open";
    std::string arg = url;
    // The argument array takes mutable char pointers and must end in null, hence the local string
    // copies.
    char* argv[] = {prog.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // Searches PATH for the program and returns the error number itself, so rc rather than errno
    // goes to strerror.
    int rc = posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Debug::LogError(std::string("Application.OpenURL: could not start xdg-open: ") + std::strerror(rc));
        return false;
    }
    // Reap the helper when it exits so no zombie stays behind; nothing waits for it here.
    std::thread([pid] {
        int status = 0;
        // Blocks only the detached thread, which holds its own copy of pid because LaunchBrowser
        // may have returned by now.
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

void Application::SetUrlOpener(std::function<void(const std::string&)> opener) {
    AppState::Get().urlOpener = std::move(opener);
}

void Application::UseSystemBrowser() {
    SetUrlOpener([](const std::string& url) { LaunchBrowser(url); });
}

const std::vector<std::string>& Application::openedUrls() { return AppState::Get().openedUrls; }

NetworkReachability Application::internetReachability() { return Network::internetReachability(); }
void Application::SetInternetReachability(NetworkReachability r) { Network::SetInternetReachability(r); }

}  // namespace engine
