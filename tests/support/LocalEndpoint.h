// An HTTP endpoint on 127.0.0.1 with a port of its own, for the tests of the outside services and
// of the game on top of them. The HTTP library stays out of this header (it is costly to compile):
// a test that writes its own handler includes <httplib.h> itself.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace testing_support {

class LocalEndpoint {
public:
    // Answers every GET and HEAD; called on the endpoint's thread, one request at a time.
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit LocalEndpoint(Handler h);
    ~LocalEndpoint();
    LocalEndpoint(const LocalEndpoint&) = delete;
    LocalEndpoint& operator=(const LocalEndpoint&) = delete;

    std::string url(const std::string& path = "/remote-config") const;
    int requests() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A handler that answers every request with `body` as JSON.
LocalEndpoint::Handler JsonAnswer(std::string body);

}  // namespace testing_support
