// The result of an asynchronous SDK call: pending, then completed, faulted or cancelled, once.
// Continuations registered with ContinueWithOnMainThread run on the main thread at the service
// hub's next update, whichever thread completed the task. Continuations of a run that has ended
// are dropped, never run against a later engine.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace sdk {

// Posts work to the main thread; shared by the hub with its tasks, released at shutdown.
using MainThreadPost = std::function<void(std::function<void()>)>;

enum class TaskStatus { Pending, Completed, Faulted, Canceled };

struct TaskVoid {};

template <class T = TaskVoid>
class Task {
public:
    Task() = default;

    TaskStatus Status() const {
        return Locked([](const State& s) { return s.status; });
    }
    // True once the task has ended, whichever way.
    bool IsCompleted() const { return Status() != TaskStatus::Pending; }
    bool IsCompletedSuccessfully() const { return Status() == TaskStatus::Completed; }
    bool IsFaulted() const { return Status() == TaskStatus::Faulted; }
    bool IsCanceled() const { return Status() == TaskStatus::Canceled; }
    // The value of a completed task (a default value otherwise).
    T Result() const {
        return Locked([](const State& s) { return s.result; });
    }
    // Why a faulted task failed.
    std::string Exception() const {
        return Locked([](const State& s) { return s.error; });
    }
    explicit operator bool() const { return static_cast<bool>(s_); }

    // Main thread. `fn` gets this task once it has ended.
    void ContinueWithOnMainThread(std::function<void(Task<T>)> fn) const {
        if (!s_) return;
        std::unique_lock<std::mutex> lock(s_->m);
        if (s_->status == TaskStatus::Pending) {
            // Kept without the task itself, so a task that never ends frees its continuations.
            s_->continuations.push_back(std::move(fn));
            return;
        }
        auto post = s_->post.lock();
        lock.unlock();
        Task self = *this;
        if (post) (*post)([self, fn = std::move(fn)] { fn(self); });
    }

private:
    template <class U>
    friend class TaskCompletionSource;
    struct State {
        mutable std::mutex m;
        TaskStatus status = TaskStatus::Pending;
        T result{};
        std::string error;
        std::vector<std::function<void(Task<T>)>> continuations;
        std::weak_ptr<MainThreadPost> post;
    };
    template <class F>
    auto Locked(F f) const {
        std::lock_guard<std::mutex> lock(s_->m);
        return f(*s_);
    }
    std::shared_ptr<State> s_;
};

// The producer side of a task; any thread may complete it, once (later calls are ignored).
template <class T = TaskVoid>
class TaskCompletionSource {
public:
    explicit TaskCompletionSource(std::weak_ptr<MainThreadPost> post) : task_() {
        task_.s_ = std::make_shared<typename Task<T>::State>();
        task_.s_->post = std::move(post);
    }
    Task<T> GetTask() const { return task_; }
    void SetResult(T value) { Finish(TaskStatus::Completed, std::move(value), {}); }
    void SetException(std::string why) { Finish(TaskStatus::Faulted, T{}, std::move(why)); }
    void SetCanceled() { Finish(TaskStatus::Canceled, T{}, {}); }

private:
    void Finish(TaskStatus st, T value, std::string why) {
        auto& s = *task_.s_;
        std::vector<std::function<void(Task<T>)>> conts;
        std::shared_ptr<MainThreadPost> post;
        {
            std::lock_guard<std::mutex> lock(s.m);
            if (s.status != TaskStatus::Pending) return;
            s.status = st;
            s.result = std::move(value);
            s.error = std::move(why);
            conts.swap(s.continuations);
            post = s.post.lock();
        }
        if (!post) return;
        Task<T> task = task_;
        for (auto& c : conts) (*post)([task, c = std::move(c)] { c(task); });
    }
    Task<T> task_;
};

}  // namespace sdk
