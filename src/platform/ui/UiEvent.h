// A multicast event: handlers added by callable or by (object, member), removed by the id that
// adding returned or by the same (object, member), raised in the order they were added.
// A member handler holds a safe reference: once its object is destroyed it is skipped (and
// dropped), so an event never calls into a dead component.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

template <class... Args>
class UiEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id (never 0) for RemoveListener. An empty callable is ignored and gives 0.
    int AddListener(Handler fn) {
        if (!fn) return 0;
        Entry e;
        e.id = nextId_++;
        e.fn = std::move(fn);
        entries_->push_back(std::move(e));
        return entries_->back().id;
    }

    // The member runs only while `obj` is alive.
    template <class T>
    int AddListener(T* obj, void (T::*method)(Args...)) {
        if (!obj || !method) return 0;
        Entry e;
        e.id = nextId_++;
        e.target = obj->lifetime();
        e.key = obj;
        e.method = MethodKey(method);
        e.fn = [obj, method](Args... a) { (obj->*method)(a...); };
        entries_->push_back(std::move(e));
        return entries_->back().id;
    }

    void RemoveListener(int id) {
        if (id == 0) return;
        Erase([id](const Entry& e) { return e.id == id; });
    }
    // Removes the first handler added with this object and member (like removing a delegate).
    template <class T>
    void RemoveListener(T* obj, void (T::*method)(Args...)) {
        const void* key = obj;
        auto mk = MethodKey(method);
        Erase([key, mk](const Entry& e) { return e.key == key && e.method == mk; }, true);
    }
    void RemoveAllListeners() { entries_ = std::make_shared<std::vector<Entry>>(); }

    // Handlers added while raising wait for the next raise; removed ones do not run.
    void Invoke(Args... args) {
        auto snapshot = entries_;
        std::vector<int> ids;
        ids.reserve(snapshot->size());
        for (auto& e : *snapshot) ids.push_back(e.id);
        for (int id : ids) {
            Handler fn;
            bool dead = false;
            for (auto& e : *entries_)
                if (e.id == id) {
                    dead = e.key && !(e.target && e.target->alive);
                    if (!dead) fn = e.fn;
                    break;
                }
            if (dead) RemoveListener(id);
            if (fn) fn(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

    // Live handlers (member handlers of destroyed objects do not count).
    int GetListenerCount() const {
        int n = 0;
        for (auto& e : *entries_)
            if (!e.key || (e.target && e.target->alive)) ++n;
        return n;
    }
    bool HasListeners() const { return GetListenerCount() > 0; }

private:
    using Key = std::array<unsigned char, 2 * sizeof(void*)>;
    struct Entry {
        int id = 0;
        Handler fn;
        std::shared_ptr<const Lifetime> target;  // member handlers only
        const void* key = nullptr;               // member handlers only
        Key method{};
    };
    template <class M>
    static Key MethodKey(M m) {
        static_assert(sizeof(M) <= sizeof(Key), "member pointer too large");
        Key k{};
        std::memcpy(k.data(), &m, sizeof(M));
        return k;
    }
    template <class P>
    void Erase(P pred, bool firstOnly = false) {
        // Copy on write, so a raise in progress keeps walking its own list.
        auto next = std::make_shared<std::vector<Entry>>(*entries_);
        for (auto it = next->begin(); it != next->end();) {
            if (pred(*it)) {
                it = next->erase(it);
                if (firstOnly) break;
            } else {
                ++it;
            }
        }
        entries_ = std::move(next);
    }

    std::shared_ptr<std::vector<Entry>> entries_ = std::make_shared<std::vector<Entry>>();
    int nextId_ = 1;
};

}  // namespace engine
