// A multicast callback of an outside service, safe to subscribe on one thread while the service
// raises it on another. Listeners run outside the lock, in subscription order.
#pragma once

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace sdk {

template <class... Args>
class ServiceEvent {
public:
    using Listener = std::function<void(Args...)>;

    int Add(Listener fn) {
        std::lock_guard<std::mutex> lock(m_);
        listeners_.emplace_back(++nextId_, std::move(fn));
        return nextId_;
    }
    void Remove(int id) {
        std::lock_guard<std::mutex> lock(m_);
        std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(m_);
        listeners_.clear();
    }
    bool empty() const {
        std::lock_guard<std::mutex> lock(m_);
        return listeners_.empty();
    }
    void Invoke(const Args&... args) const {
        std::vector<std::pair<int, Listener>> copy;
        {
            std::lock_guard<std::mutex> lock(m_);
            copy = listeners_;
        }
        for (auto& l : copy)
            if (l.second) l.second(args...);
    }

private:
    mutable std::mutex m_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

}  // namespace sdk
