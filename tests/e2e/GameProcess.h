// The game executable run from a test: one process, its standard output and error in files of
// the test's folder, waited for with a time limit and killed if it outlives it.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace e2e_support {

inline std::string ReadAll(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GameProcess {
public:
    // On the repository's config folder unless `configDir` names another. `asNobody`: as the
    // unprivileged user "nobody" when the test runs as root (a folder of the test's is then one
    // the game may read but not write).
    GameProcess(const std::filesystem::path& dir, const std::string& name, std::vector<std::string> args,
                const std::filesystem::path& configDir = std::filesystem::path(MISCHIEF_SOURCE_DIR) / "config",
                bool asNobody = false)
        : out_(dir / (name + ".out")), err_(dir / (name + ".err")) {
        args.insert(args.begin(), {MISCHIEF_EXECUTABLE, "--config", configDir.string()});
        const bool drop = asNobody && geteuid() == 0;
        pid_ = fork();
        if (pid_ == 0) {
            int o = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(o, 1);
            dup2(e, 2);
            if (drop && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~GameProcess() {
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;
    // The exit status (1000 + the signal when one ended it), or -1 when the process had to be
    // killed after `seconds`.
    int Wait(double seconds = 60) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!Ended()) {
            if (std::chrono::steady_clock::now() > until) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status_, 0);
                done_ = true;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return WIFEXITED(status_) ? WEXITSTATUS(status_) : 1000 + WTERMSIG(status_);
    }
    // Whether it has ended by now (reaped if so).
    bool Ended() {
        if (!done_ && waitpid(pid_, &status_, WNOHANG) == pid_) done_ = true;
        return done_;
    }
    void Signal(int s) { kill(pid_, s); }
    std::string out() const { return ReadAll(out_); }
    std::string err() const { return ReadAll(err_); }

private:
    std::filesystem::path out_, err_;
    pid_t pid_ = -1;
    int status_ = 0;
    bool done_ = false;
};

// Polls until `pred` holds, at most `seconds`.
template <class P>
bool WaitFor(P pred, double seconds = 30) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace e2e_support
