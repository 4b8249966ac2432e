/*
 * The constructor binds and listens on the caller's thread, so the port is known and clients can
 * connect as soon as it returns. A worker thread then accepts a connection, reads its request and
 * runs the loop of the chosen behaviour until the client goes or the server stops. Stopping is
 * signalled twice over, by an atomic flag and by a byte in a pipe that is polled together with the
 * socket in use.
 */
#include "support/MisbehavingServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace testing_support {

// The thread holds a raw pointer to this object, so it must be joined before the object dies. Only
// the atomics change while the thread runs; the other fields are set before it starts and need no
// lock.
struct MisbehavingServer::Impl {
    Behaviour behaviour;
    std::string host;
    int listenFd = -1;
    int port = 0;
    int wake[2] = {-1, -1};  // written by the destructor: every wait of the thread ends
    std::atomic<bool> stop{false};
    std::atomic<int> connections{0};
    std::thread thread;

    // Waits until `fd` is ready for `events` or the server stops; false when it stopped.
    bool WaitFor(int fd, short events, int timeoutMs) {
        pollfd p[2] = {{fd, events, 0}, {wake[0], POLLIN, 0}};
        // The result of poll is ignored, so true can also mean that the time ran out with nothing
        // ready. The wake byte is never read, so once written it makes each later poll return at
        // once.
        poll(p, 2, timeoutMs);
        return !stop.load();
    }

    // Sends all of `data` unless the client goes or the server stops; false then.
    bool Send(int fd, std::string_view data) {
        while (!data.empty()) {
            if (!WaitFor(fd, POLLOUT, 100)) return false;
            // MSG_NOSIGNAL turns a vanished client into an error instead of a SIGPIPE that would
            // end the test process. MSG_DONTWAIT is needed because the wait above may have timed
            // out with the buffer still full.
            const ssize_t n = send(fd, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
            if (n <= 0) return false;
            // A send may be partial: if 1000 of 4096 bytes are taken, the next round offers the
            // other 3096.
            data.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }

    // True while the client keeps the connection open.
    bool ClientThere(int fd) {
        char buf[512];
        const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
    }

    void ReadRequest(int fd) {
        std::string request;
        // Searching the whole text so far finds a blank line split between two reads.
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            if (!WaitFor(fd, POLLIN, 100)) return;
            char buf[1024];
            const ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0) return;
            if (n > 0) request.append(buf, static_cast<std::size_t>(n));
        }
    }

    void Serve(int fd) {
        ReadRequest(fd);
        using namespace std::chrono_literals;
        // With no Content-Length, the body ends only when the connection closes, so a client has
        // to keep reading.
        const std::string okHeader = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n";
        switch (behaviour) {
            case Behaviour::Silent:
                while (WaitFor(fd, POLLIN, 100) && ClientThere(fd)) {
                }
                break;
            case Behaviour::HeaderFlood: {
                if (!Send(fd, "HTTP/1.1 200 OK\r\n")) break;
                const std::string line = "X-Flood: " + std::string(200, 'a') + "\r\n";
                while (Send(fd, line)) {
                }
                break;
            }
            case Behaviour::HeaderTrickle:
                if (!Send(fd, "HTTP/1.1 200 OK\r\n")) break;
                while (Send(fd, "X-Slow: 1\r\n")) WaitFor(wake[0], POLLIN, 50);
                break;
            case Behaviour::EndlessBody: {
                if (!Send(fd, okHeader)) break;
                const std::string chunk(4096, ' ');
                while (Send(fd, chunk)) {
                }
                break;
            }
            case Behaviour::BodyTrickle:
                // The object opened here is never closed, and spaces are legal JSON whitespace, so
                // what arrives stays incomplete rather than malformed.
                if (!Send(fd, okHeader + "{")) break;
                while (Send(fd, " ")) WaitFor(wake[0], POLLIN, 50);
                break;
            case Behaviour::NeverAccepts:
                break;
        }
    }

    void Run() {
        while (!stop.load()) {
            if (!WaitFor(listenFd, POLLIN, 100)) return;
            const int fd = accept(listenFd, nullptr, nullptr);
            if (fd < 0) continue;
            // Counted before serving, so a test can see a connection that is still being held.
            ++connections;
            Serve(fd);
            close(fd);
        }
    }
};

MisbehavingServer::MisbehavingServer(Behaviour b, const std::string& host) : impl_(std::make_unique<Impl>()) {
    impl_->behaviour = b;
    impl_->host = host;
    if (pipe(impl_->wake) != 0) throw std::runtime_error("MisbehavingServer: no pipe");
    impl_->listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    inet_pton(AF_INET, host.c_str(), &a.sin_addr);
    if (impl_->listenFd < 0 || bind(impl_->listenFd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        listen(impl_->listenFd, 8) != 0)
        throw std::runtime_error("MisbehavingServer: cannot listen on " + host);
    // The zeroed address asked for port 0, which lets the kernel pick a free one; it is read back
    // here.
    socklen_t len = sizeof a;
    getsockname(impl_->listenFd, reinterpret_cast<sockaddr*>(&a), &len);
    impl_->port = ntohs(a.sin_port);
    if (b != Behaviour::NeverAccepts) impl_->thread = std::thread([impl = impl_.get()] { impl->Run(); });
}

MisbehavingServer::~MisbehavingServer() {
    // Set before the byte is written, so a poll woken by it finds the flag already true.
    impl_->stop = true;
    const char c = 1;
    (void)!write(impl_->wake[1], &c, 1);
    // NeverAccepts starts no thread, and joining an empty std::thread would throw.
    if (impl_->thread.joinable()) impl_->thread.join();
    close(impl_->listenFd);
    close(impl_->wake[0]);
    close(impl_->wake[1]);
}

std::string MisbehavingServer::url(const std::string& path) const {
    return "http://" + impl_->host + ":" + std::to_string(impl_->port) + path;
}

int MisbehavingServer::port() const { return impl_->port; }

int MisbehavingServer::connections() const { return impl_->connections; }

const char* ToString(MisbehavingServer::Behaviour b) {
    switch (b) {
        case MisbehavingServer::Behaviour::Silent:
            return "silent";
        case MisbehavingServer::Behaviour::HeaderFlood:
            return "header flood";
        case MisbehavingServer::Behaviour::HeaderTrickle:
            return "header trickle";
        case MisbehavingServer::Behaviour::EndlessBody:
            return "endless body";
        case MisbehavingServer::Behaviour::BodyTrickle:
            return "body trickle";
        case MisbehavingServer::Behaviour::NeverAccepts:
            return "never accepts";
    }
    return "?";
}

}  // namespace testing_support
