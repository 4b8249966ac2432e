#include "sdk/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>

#include "sdk/ServiceHub.h"

namespace sdk {

using namespace engine;

namespace {

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

// A function-local static is initialised once even when several request threads arrive together,
// so curl's global setup is finished before the first handle is made.
void EnsureCurl() {
    static CurlGlobal g;
    (void)g;
}

// Header bytes one answer may send; a server that floods headers is cut off here.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
// Wall time between two looks at the stop flag while a transfer waits on the network.
constexpr int kStopPollMs = 20;
// Our own bound past curl's time-out, in case curl's is ever not kept.
constexpr long kDeadlineSlackMs = 500;

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    std::size_t headerBytes = 0;
    bool headersTooLarge = false;
    long retryAfter = -1;
};

std::size_t OnBody(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t len = size * n;
    // Tested before appending, so body never grows past maxBytes: with a limit of 10 and 8 bytes
    // held, a chunk of 3 is refused whole and body stays at 8.
    if (t->body.size() + len > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t->body.append(data, len);
    return len;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    t->headerBytes += size * n;
    if (t->headerBytes > kMaxHeaderBytes) {
        t->headersTooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    std::string line(data, size * n);
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.rfind("retry-after:", 0) == 0) {
        try {
            t->retryAfter = std::stol(line.substr(12));
        } catch (...) {
            t->retryAfter = -1;
        }
    }
    return size * n;
}

bool SchemeAllowed(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

class CurlHttpClient final : public HttpClient {
public:
    HttpResult Head(const std::string& url, double timeoutSeconds, const std::atomic<bool>* stop) override {
        return Run(url, timeoutSeconds, 0, true, stop);
    }
    HttpResult Get(const std::string& url, double timeoutSeconds, std::size_t maxBytes,
                   const std::atomic<bool>* stop) override {
        return Run(url, timeoutSeconds, maxBytes, false, stop);
    }

private:
    struct Outcome {
        CURLcode code = CURLE_OK;
        bool stopped = false;       // the stop flag ended it
        bool pastDeadline = false;  // our own bound ended it (curl's time-out should come first)
    };

    // The transfer through a multi handle, so that the stop flag is looked at every few
    // milliseconds however the server behaves (curl's progress callback can be a second apart
    // while nothing arrives), and the wall-clock deadline holds even if curl's own did not.
    static Outcome Perform(CURL* c, const std::atomic<bool>* stop, std::chrono::steady_clock::time_point deadline) {
        Outcome o;
        CURLM* m = curl_multi_init();
        if (!m || curl_multi_add_handle(m, c) != CURLM_OK) {
            if (m) curl_multi_cleanup(m);
            o.code = curl_easy_perform(c);  // no multi handle: the blocking call, still bounded by curl
            return o;
        }
        int running = 1;
        o.code = CURLE_OK;
        bool finished = false;
        while (!finished) {
            if (curl_multi_perform(m, &running) != CURLM_OK) {
                o.code = CURLE_FAILED_INIT;
                break;
            }
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m, &left))
                if (msg->msg == CURLMSG_DONE) {
                    o.code = msg->data.result;
                    finished = true;
                }
            if (finished || running == 0) break;
            if (stop && stop->load()) {
                o.stopped = true;
                break;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                o.pastDeadline = true;
                break;
            }
            curl_multi_poll(m, nullptr, 0, kStopPollMs, nullptr);
        }
        curl_multi_remove_handle(m, c);
        curl_multi_cleanup(m);
        return o;
    }

    HttpResult Run(const std::string& url, double timeoutSeconds, std::size_t maxBytes, bool head,
                   const std::atomic<bool>* stop) {
        HttpResult r;
        if (!SchemeAllowed(url)) {
            r.error = url.empty() ? "no address set" : "only http and https addresses are allowed";
            return r;
        }
        EnsureCurl();
        CURL* c = curl_easy_init();
        if (!c) {
            r.error = "cannot create a request";
            return r;
        }
        Transfer t;
        t.maxBytes = maxBytes;
        // Callers pass any double; NaN, zero or less becomes 1 ms and the top is 300 s, so the
        // conversion is defined and no request waits without a bound (curl reads 0 as "never").
        if (!(timeoutSeconds > 0.001)) timeoutSeconds = 0.001;
        if (timeoutSeconds > 300.0) timeoutSeconds = 300.0;
        long ms = static_cast<long>(timeoutSeconds * 1000.0);
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
        if (head) {
            curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        } else {
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
            curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
            curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms + kDeadlineSlackMs);
        const Outcome outcome = Perform(c, stop, deadline);
        CURLcode code = outcome.code;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
        curl_easy_cleanup(c);
        r.retryAfterSeconds = t.retryAfter;
        if (outcome.stopped) {
            r.error = "abandoned: the run is stopping";
            return r;
        }
        if (t.headersTooLarge) {
            r.error = "the answer's headers are larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
            return r;
        }
        if (outcome.pastDeadline) code = CURLE_OPERATION_TIMEDOUT;
        if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
            r.tooLarge = true;
            r.error = "answer larger than " + std::to_string(maxBytes) + " bytes";
            return r;
        }
        if (code == CURLE_OPERATION_TIMEDOUT) {
            r.timedOut = true;
            r.error = "timed out";
            return r;
        }
        if (code != CURLE_OK) {
            r.error = curl_easy_strerror(code);
            return r;
        }
        if (r.status < 200 || r.status >= 300) {
            r.error = "HTTP status " + std::to_string(r.status);
            if (!head) r.body = std::move(t.body);
            return r;
        }
        r.ok = true;
        if (!head) r.body = std::move(t.body);
        return r;
    }
};

}  // namespace

std::unique_ptr<HttpClient> MakeCurlHttpClient() { return std::make_unique<CurlHttpClient>(); }

struct HttpRequest::Shared {
    mutable std::mutex m;
    bool done = false;
    HttpResult result;
};

bool HttpRequest::done() const {
    std::lock_guard<std::mutex> lock(s_->m);
    return s_->done;
}

HttpResult HttpRequest::result() const {
    std::lock_guard<std::mutex> lock(s_->m);
    return s_->result;
}

std::shared_ptr<HttpRequest> HttpRequest::SendHead(const std::string& url, double timeoutSeconds) {
    auto op = std::make_shared<HttpRequest>();
    op->s_ = std::make_shared<Shared>();
    ServiceHub& hub = ServiceHub::Get();
    std::shared_ptr<HttpClient> http = hub.httpShared();
    std::shared_ptr<Shared> s = op->s_;
    ServiceHub* h = &hub;
    // The answer is published on the main thread at the hub's update, so a routine polling
    // done() sees it at a defined frame (the hub joins this thread before it goes away).
    hub.RunDetachedWork(timeoutSeconds, [h, s, http, url, timeoutSeconds](const std::atomic<bool>& stop) {
        HttpResult r = http->Head(url, timeoutSeconds, &stop);
        // The job holds Shared rather than the HttpRequest, so the caller may drop the request
        // early. Result and done change under one lock, so a reader that sees done also sees the
        // answer.
        h->PostMain([s, r = std::move(r)]() mutable {
            std::lock_guard<std::mutex> lock(s->m);
            s->result = std::move(r);
            s->done = true;
        });
    });
    return op;
}

}  // namespace sdk
