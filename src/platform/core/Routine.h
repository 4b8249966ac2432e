// Routines: C++20 coroutines that wait a frame, seconds of game or real time, a condition, a
// nested routine or an async operation. The first segment runs inside StartCoroutine; a routine
// ends with its object (deactivated or destroyed). Wait objects are immutable descriptors, so
// one cached wait can be awaited by many routines at once.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class AsyncOperation;

enum class WaitKind : std::uint8_t { None, NextFrame, GameTime, RealTime, Until, While, Child, Operation, EndOfFrame };

// What a suspended routine waits for; filled by the awaiters below.
struct WaitState {
    WaitKind kind = WaitKind::None;
    long frame = 0;    // frame in which the routine suspended
    double until = 0;  // game or real seconds, by kind
    const std::function<bool()>* predicate = nullptr;
    const AsyncOperation* operation = nullptr;
};

// Sanitises a wait duration: negative or NaN durations log an error and count as 0.
double CheckedWaitSeconds(double seconds, const char* waitName);
long CurrentFrame();
double CurrentGameTime();
double CurrentRealTime();

class Routine {
public:
    struct promise_type {
        WaitState wait;
        std::coroutine_handle<promise_type> child;  // nested routine being awaited, owned
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
        ~promise_type() {
            if (child) child.destroy();
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }
    explicit operator bool() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs its first segment at once; the caller continues when it ends.
    struct NestedAwaiter {
        Handle child;
        Handle parent;
        bool await_ready() const noexcept { return !child; }
        bool await_suspend(Handle parent);
        void await_resume();
    };
    NestedAwaiter operator co_await() && { return NestedAwaiter{Release()}; }

private:
    Handle h_;
};

// Awaiter base: records the wait in the suspending routine's promise.
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = state; }
    void await_resume() const noexcept {}
};

struct NextFrame {
    WaitAwaiter operator co_await() const;
};

// Seconds of game time: stands still while the time scale is 0.
struct WaitForSeconds {
    float seconds = 0;
    explicit WaitForSeconds(float s) : seconds(s) {}
    WaitAwaiter operator co_await() const;
};

// Seconds of real time: runs on at time scale 0.
struct WaitForSecondsRealtime {
    float seconds = 0;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    WaitAwaiter operator co_await() const;
};

// Checked once per frame from the next frame on; resumes when the predicate is true.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    WaitAwaiter operator co_await() const;
};

// Resumes when the predicate is false.
struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
    WaitAwaiter operator co_await() const;
};

struct WaitForEndOfFrame {
    WaitAwaiter operator co_await() const;
};

// Awaiting an async operation (a scene load) resumes once it is done.
WaitAwaiter operator co_await(const std::shared_ptr<AsyncOperation>& op);

// Names a started routine so it can be stopped. Empty when the start was refused or the routine
// ended within its first segment.
struct Coroutine {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

}  // namespace engine
