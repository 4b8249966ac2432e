// Routines and delayed calls by name, stepped by the engine's frame loop.
//
// Routines wait in queues by what they wait for: seconds of game time and seconds of real time
// in time-ordered queues (due time, then start order), the next frame and the end of the frame in
// lists, and wait-until / wait-while predicates and async operations in a list polled once per
// frame (they have no due time). A frame touches only the routines that are due and the polled
// ones. Due routines of one pass run in the order they were started, whatever they wait for, so
// routines due at the same time run in start order. A routine suspended in this frame is due in
// the next one at the earliest.
//
// Delayed calls wait in a queue ordered by due game time; the ones due in a frame run in the
// order they were asked for. The method is resolved when the call is asked for, so firing builds
// no strings and allocates nothing.
//
// Main thread only, like the whole object model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Routine.h"

namespace engine {

class Engine;
class MonoBehaviour;

class Scheduler {
public:
    explicit Scheduler(Engine& engine);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine's first segment at once; refused with an error line when the owner's
    // object is inactive or the owner is being destroyed.
    Coroutine StartRoutine(MonoBehaviour* owner, Routine r);
    void StopRoutine(const Coroutine& c);
    void StopAllRoutines(MonoBehaviour* owner);
    bool IsRoutineRunning(const Coroutine& c) const;
    std::size_t routineCount() const { return liveRoutines_; }

    // delay and repeat in seconds of game time; repeat < 0: once.
    void AddInvoke(MonoBehaviour* owner, std::string_view name, double delay, double repeat);
    void CancelInvokes(MonoBehaviour* owner, std::string_view name, bool all);
    bool IsInvoking(const MonoBehaviour* owner, std::string_view name, bool any) const;

    // Frame loop steps.
    void RunInvokes();
    void RunRoutines();
    void RunEndOfFrame();
    // Destroys the frames of every routine still waiting (engine shutdown).
    void DestroyAll();

private:
    enum class Queue : std::uint8_t { None, Game, Real, NextFrame, EndOfFrame, Polled };
    struct RoutineSlot {
        std::uint32_t gen = 1;     // bumped when the slot is freed; a Coroutine id carries it
        std::uint32_t ticket = 0;  // bumped when queued anew; older queue entries read stale
        std::uint64_t seq = 0;     // start order
        MonoBehaviour* owner = nullptr;
        Routine::Handle top;
        Queue queue = Queue::None;
        bool live = false;
        bool running = false;  // its code is on the stack: its frame must not be destroyed
        bool dead = false;     // stopped or ended; freed once it is no longer running
    };
    struct InvokeSlot {
        std::uint32_t gen = 1;
        std::uint64_t seq = 0;  // order asked for
        MonoBehaviour* owner = nullptr;
        const std::function<void()>* method = nullptr;
        std::string name;
        double due = 0;      // game time
        double repeat = -1;  // game seconds between repeats; negative: once
        bool live = false;
    };
    struct Entry {
        double due = 0;
        std::uint64_t seq = 0;
        std::uint32_t slot = 0;
        std::uint32_t ticket = 0;  // routine ticket, or invoke generation
    };
    static bool Later(const Entry& a, const Entry& b) { return a.due != b.due ? a.due > b.due : a.seq > b.seq; }
    static bool Earlier(const Entry& a, const Entry& b) { return a.seq < b.seq; }

    bool Valid(const Entry& e) const;
    void Resume(std::uint32_t slot);
    void Settle(std::uint32_t slot);
    void Place(std::uint32_t slot);
    void Kill(std::uint32_t slot);
    void Free(std::uint32_t slot);
    bool Poll(std::uint32_t slot);
    void PopDue(std::vector<Entry>& heap, double now);
    void PruneHeaps();
    void FreeInvoke(std::uint32_t slot);

    Engine& engine_;
    std::vector<RoutineSlot> routines_;
    std::vector<std::uint32_t> freeRoutines_;
    std::uint64_t nextRoutineSeq_ = 1;
    std::size_t liveRoutines_ = 0;
    std::vector<Entry> gameHeap_;  // min-heaps on (due, seq)
    std::vector<Entry> realHeap_;
    std::size_t staleInHeaps_ = 0;
    std::vector<Entry> nextFrame_;
    std::vector<Entry> endOfFrame_;
    std::vector<Entry> polled_;
    std::vector<Entry> batch_;     // scratch of a pass, kept to avoid allocating per frame
    std::vector<Entry> deferred_;  // timed waits due but suspended in this very frame

    std::vector<InvokeSlot> invokes_;
    std::vector<std::uint32_t> freeInvokes_;
    std::vector<Entry> invokeHeap_;
    std::vector<Entry> invokeBatch_;
    std::uint64_t nextInvokeSeq_ = 1;
};

}  // namespace engine
