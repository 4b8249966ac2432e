// The hop of the ad managers from a network's thread to the main one. A network may raise its
// events on its own thread (a real SDK does unless told otherwise, and a faulty one does anyway),
// while every manager's state lives on the main thread. Work handed over through the dispatcher
// in a run that has ended by the time it would run is dropped: the dispatcher's queue outlives
// a run, and a late callback of an old run must not touch the new one.
#pragma once

#include <functional>

namespace BrimCode::AdsManager {

class AdMainThread {
public:
    // Queues `fn` for the dispatcher's next pass on the main thread (any thread).
    static void Queue(std::function<void()> fn);
    // Runs `fn` at once when called on the main thread, else queues it as above.
    static void Run(std::function<void()> fn);
};

}  // namespace BrimCode::AdsManager
