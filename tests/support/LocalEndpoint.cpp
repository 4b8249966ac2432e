/*
 * Runs an HTTP server on a thread of its own, on a free loopback port that url() puts into its
 * addresses. The constructor returns only once the server is running, so a test can send requests
 * at once.
 */
#include "support/LocalEndpoint.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace testing_support {

struct LocalEndpoint::Impl {
    Handler handler;
    httplib::Server server;
    int port = 0;
    std::thread thread;
    std::atomic<int> requests{0};
    std::mutex m;
};

LocalEndpoint::LocalEndpoint(Handler h) : impl_(std::make_unique<Impl>()) {
    impl_->handler = std::move(h);
    Impl* impl = impl_.get();
    impl->server.Get(".*", [impl](const httplib::Request& q, httplib::Response& r) {
        ++impl->requests;
        // The server may take requests on several threads, so the lock keeps handler calls one at
        // a time. The count rises before it, so waiting requests are included.
        std::lock_guard<std::mutex> lock(impl->m);
        impl->handler(q, r);
    });
    impl->server.set_keep_alive_max_count(1);
    impl->port = impl->server.bind_to_any_port("127.0.0.1");
    impl->thread = std::thread([impl] { impl->server.listen_after_bind(); });
    while (!impl->server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LocalEndpoint::~LocalEndpoint() {
    // Stopping makes listen_after_bind return, without which the join would wait forever.
    impl_->server.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

std::string LocalEndpoint::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

int LocalEndpoint::requests() const { return impl_->requests; }

LocalEndpoint::Handler JsonAnswer(std::string body) {
    return [body](const httplib::Request&, httplib::Response& r) { r.set_content(body, "application/json"); };
}

}  // namespace testing_support
