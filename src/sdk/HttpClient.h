// HTTP for the outside services: a HEAD probe with a time-out and a size-bounded GET for remote
// values. Requests block, so they run off the main thread (see HttpRequest for the main-thread
// side). Only http and https are accepted; redirects are not followed.
//
// Every request ends within its time-out (real seconds, the whole request) whatever the server
// does: one that never answers, trickles or sends an endless body or endless headers. Answers
// are bounded in size (the GET's maxBytes; headers at 64 KiB), and a request whose stop flag
// turns true ends within a few tens of milliseconds.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

namespace sdk {

struct HttpResult {
    bool ok = false;              // a complete answer with a 2xx status
    long status = 0;              // HTTP status, 0 when no answer arrived
    bool timedOut = false;        // the time-out ended the request
    bool tooLarge = false;        // the answer was longer than allowed; the rest was not read
    std::string body;             // GET only
    std::string error;            // why the request failed, empty on success
    long retryAfterSeconds = -1;  // the Retry-After header, when the server sent one
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    // `stop` is polled during the transfer (every 20 ms of wall time at most); when it turns true
    // the request is abandoned.
    virtual HttpResult Head(const std::string& url, double timeoutSeconds, const std::atomic<bool>* stop = nullptr) = 0;
    virtual HttpResult Get(const std::string& url, double timeoutSeconds, std::size_t maxBytes,
                           const std::atomic<bool>* stop = nullptr) = 0;
};

// libcurl, one easy handle per request.
std::unique_ptr<HttpClient> MakeCurlHttpClient();

// A request running on a thread of the service hub; read on the main thread. Its answer is
// published at the hub's update (on a manual clock the update of the frame after it was sent
// waits for it), so a routine waiting with WaitUntil([&]{ return op->done(); }) resumes at a
// defined frame.
class HttpRequest {
public:
    bool done() const;
    HttpResult result() const;  // meaningful once done()

    // Main thread. HEAD with the given time-out (real seconds).
    static std::shared_ptr<HttpRequest> SendHead(const std::string& url, double timeoutSeconds);

private:
    struct Shared;
    std::shared_ptr<Shared> s_;
};

}  // namespace sdk
