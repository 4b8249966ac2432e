// A raw TCP server on loopback that speaks just enough HTTP to misbehave: it reads a request and
// then never answers, sends headers without end, or sends a body without end (fast or one byte
// at a time). For the tests that every request of the outside services ends within its time-out.
// One connection at a time, on a thread of its own; the destructor stops and joins it.
#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace testing_support {

class MisbehavingServer {
public:
    enum class Behaviour {
        Silent,         // reads the request, then says nothing until the client goes
        HeaderFlood,    // a status line, then header lines as fast as the client takes them
        HeaderTrickle,  // a status line, then one short header line every 50 ms
        EndlessBody,    // a complete header, then body bytes as fast as the client takes them
        BodyTrickle,    // a complete header, then one body byte every 50 ms
        NeverAccepts,   // listens but never accepts: the kernel completes the connection
    };
    // `host` is a loopback address (127.0.0.1 unless a test needs another one of 127/8).
    explicit MisbehavingServer(Behaviour b, const std::string& host = "127.0.0.1");
    ~MisbehavingServer();
    MisbehavingServer(const MisbehavingServer&) = delete;
    MisbehavingServer& operator=(const MisbehavingServer&) = delete;

    std::string url(const std::string& path = "/remote-config") const;
    int port() const;
    // Connections accepted so far.
    int connections() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

const char* ToString(MisbehavingServer::Behaviour b);

}  // namespace testing_support
