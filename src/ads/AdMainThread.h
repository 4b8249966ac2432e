// The hop of the ad managers from a network's thread to the main one. A network may raise its
// events on its own thread (a real SDK does unless told otherwise, and a faulty one does anyway),
// while every manager's state lives on the main thread. Work handed over through the dispatcher
// in a run that has ended by the time it would run is dropped: the dispatcher's queue outlives
// a run, and a late callback of an old run must not touch the new one.
#pragma once

#include <functional>

#include "platform/core/Object.h"

namespace BrimCode::AdsManager {

// How the callback running now reached the main thread: on it already, or handed over from a
// network's thread after `waitedMs` of real time.
struct AdCallbackHop {
    bool offMainThread = false;
    double waitedMs = 0;
};

class AdMainThread {
public:
    // The hop of the callback running now on the main thread (main thread only).
    static const AdCallbackHop& Current();
    // Queues `fn` for the dispatcher's next pass on the main thread (any thread).
    static void Queue(std::function<void()> fn);
    // Runs `fn` at once when called on the main thread, else queues it as above.
    static void Run(std::function<void()> fn);
    // The hop of a component's handlers: each call of the returned runner runs fn(*target) as
    // Run does, unless the target is gone by then.
    template <class T>
    static auto For(engine::Ref<T> target) {
        return [target](std::function<void(T&)> fn) {
            Run([target, fn = std::move(fn)] {
                if (target) fn(*target);
            });
        };
    }
};

}  // namespace BrimCode::AdsManager
