/*
 * Runs blocking HEAD and GET requests through libcurl and turns each outcome into an HttpResult.
 * Head and Get both go to Run, which checks the scheme, sets up a handle and lets the callbacks
 * fill a Transfer on its stack. HttpRequest::SendHead wraps Head for the main thread: a hub thread
 * makes the request, and a job posted to the main thread stores the answer that done() and
 * result() read.
 */
#include "sdk/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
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

struct Transfer {
    std::string body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    long retryAfter = -1;
    const std::atomic<bool>* stop = nullptr;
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
    std::string line(data, size * n);
    std::string lower = line;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.rfind("retry-after:", 0) == 0) {
        try {
            // Behind the 12 characters of the name, stol skips the blank and stops at the line
            // end, so "Retry-After: 120" gives 120. A date form throws and leaves -1.
            t->retryAfter = std::stol(line.substr(12));
        } catch (...) {
            t->retryAfter = -1;
        }
    }
    return size * n;
}

// A non-zero return makes curl abort the transfer; Run then reports an ordinary error with neither
// timedOut nor tooLarge set.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (t->stop && t->stop->load()) ? 1 : 0;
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
        t.stop = stop;
        // Callers pass any double; NaN, zero or less becomes 1 ms and the top is 300 s, so the
        // conversion is defined and no request waits without a bound (curl reads 0 as "never").
        if (!(timeoutSeconds > 0.001)) timeoutSeconds = 0.001;
        if (timeoutSeconds > 300.0) timeoutSeconds = 300.0;
        long ms = static_cast<long>(timeoutSeconds * 1000.0);
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
        // Keeps curl from using signals for time-outs, which matters because requests run on
        // several threads.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, ms);
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, ms);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, OnHeader);
        curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
        // curl calls the progress callback only with this switched off, so without it stop would
        // be ignored.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
        if (head) {
            curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        } else {
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, OnBody);
            curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
            // Refuses early when the server announces a larger size; OnBody catches answers that
            // announce none. A limit of 0 turns this option off, and OnBody then refuses the first
            // byte.
            curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
        }
        CURLcode code = curl_easy_perform(c);
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.status);
        curl_easy_cleanup(c);
        r.retryAfterSeconds = t.retryAfter;
        // Checked before the other codes, since a refusal by OnBody arrives here as a write error
        // and would otherwise be reported as one.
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
        // Redirects are not followed, so a 301 ends here as a failure. A GET still hands the body
        // to the caller.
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
