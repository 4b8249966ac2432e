#include "platform/core/Scheduler.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/internal/ObjectModel.h"

namespace engine {

namespace {
// Seconds within which a wait counts as due, so sums of frame times that land a rounding error
// short of the mark do not cost a whole extra frame.
constexpr double kTimeSlack = 1e-6;
// Stale queue entries (of stopped routines and cancelled calls) are swept out once they are
// this many and make up half of the queues.
constexpr std::size_t kPruneAt = 64;

Routine::Handle Leaf(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}

std::uint32_t SlotOf(std::uint64_t id) { return static_cast<std::uint32_t>(id & 0xffffffffu) - 1; }
std::uint32_t GenOf(std::uint64_t id) { return static_cast<std::uint32_t>(id >> 32); }

void EraseOne(std::vector<std::uint32_t>& v, std::uint32_t x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
}
}  // namespace

Scheduler::Scheduler(Engine& engine) : engine_(engine) {}

Scheduler::~Scheduler() { DestroyAll(); }

void Scheduler::DestroyAll() {
    for (auto& r : routines_) {
        if (r.top) r.top.destroy();
        r.top = {};
        if (r.live && r.owner) r.owner->extras().routineSlots.clear();
        r.live = false;
    }
    routines_.clear();
    freeRoutines_.clear();
    liveRoutines_ = 0;
    gameHeap_.clear();
    realHeap_.clear();
    nextFrame_.clear();
    endOfFrame_.clear();
    polled_.clear();
}

// ---------------------------------------------------------------- routines

Coroutine Scheduler::StartRoutine(MonoBehaviour* owner, Routine r) {
    if (!r) return {};
    if (!owner->gameObject().activeInHierarchy() || ObjectModel::Destroying(*owner)) {
        Debug::LogError("Coroutine couldn't be started because the the game object '" + owner->gameObject().name() +
                        "' is inactive!");
        return {};
    }
    std::uint32_t slot;
    if (!freeRoutines_.empty()) {
        slot = freeRoutines_.back();
        freeRoutines_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(routines_.size());
        routines_.emplace_back();
    }
    RoutineSlot& s = routines_[slot];
    s.seq = nextRoutineSeq_++;
    s.owner = owner;
    s.top = r.Release();
    s.queue = Queue::None;
    s.live = true;
    s.running = false;
    s.dead = false;
    ++liveRoutines_;
    owner->extras().routineSlots.push_back(slot);
    const Coroutine id{(static_cast<std::uint64_t>(s.gen) << 32) | (slot + 1)};
    Resume(slot);
    return IsRoutineRunning(id) ? id : Coroutine{};
}

void Scheduler::Resume(std::uint32_t slot) {
    routines_[slot].running = true;
    routines_[slot].queue = Queue::None;
    Leaf(routines_[slot].top).resume();
    Settle(slot);
}

// After a segment: frees an ended or stopped routine, carries a finished nested routine's parent
// on in the same frame, and queues the routine by what it now waits for.
void Scheduler::Settle(std::uint32_t slot) {
    for (;;) {
        RoutineSlot& s = routines_[slot];
        if (s.dead) {
            s.running = false;
            Free(slot);
            return;
        }
        Routine::Handle leaf = Leaf(s.top);
        if (!leaf.done()) break;
        if (leaf == s.top) {
            routines_[slot].running = false;
            if (leaf.promise().error) LogHookException(routines_[slot].owner, "a routine", leaf.promise().error);
            Kill(slot);
            return;
        }
        // A nested routine ended: its parent continues in the same frame.
        Routine::Handle parent = s.top;
        while (parent.promise().child != leaf) parent = parent.promise().child;
        parent.resume();
    }
    routines_[slot].running = false;
    Place(slot);
}

void Scheduler::Place(std::uint32_t slot) {
    RoutineSlot& s = routines_[slot];
    const WaitState& w = Leaf(s.top).promise().wait;
    Entry e{0, s.seq, slot, ++s.ticket};
    switch (w.kind) {
        case WaitKind::GameTime:
            e.due = w.until;
            gameHeap_.push_back(e);
            std::push_heap(gameHeap_.begin(), gameHeap_.end(), Later);
            s.queue = Queue::Game;
            return;
        case WaitKind::RealTime:
            e.due = w.until;
            realHeap_.push_back(e);
            std::push_heap(realHeap_.begin(), realHeap_.end(), Later);
            s.queue = Queue::Real;
            return;
        case WaitKind::None:
        case WaitKind::NextFrame:
            nextFrame_.push_back(e);
            s.queue = Queue::NextFrame;
            return;
        case WaitKind::EndOfFrame:
            endOfFrame_.push_back(e);
            s.queue = Queue::EndOfFrame;
            return;
        case WaitKind::Until:
        case WaitKind::While:
        case WaitKind::Operation:
        case WaitKind::Child:  // never a leaf's wait; polled, it simply never comes due
            polled_.push_back(e);
            s.queue = Queue::Polled;
            return;
    }
}

void Scheduler::Kill(std::uint32_t slot) {
    RoutineSlot& s = routines_[slot];
    if (!s.live || s.dead) return;
    s.dead = true;
    --liveRoutines_;
    if (s.owner) EraseOne(s.owner->extras().routineSlots, slot);
    if (s.queue == Queue::Game || s.queue == Queue::Real) ++staleInHeaps_;
    if (!s.running) Free(slot);
}

void Scheduler::Free(std::uint32_t slot) {
    RoutineSlot& s = routines_[slot];
    if (!s.live) return;
    Routine::Handle top = s.top;
    s.top = {};
    s.live = false;
    s.owner = nullptr;
    s.queue = Queue::None;
    ++s.gen;
    ++s.ticket;
    freeRoutines_.push_back(slot);
    // Last: destroying the frame runs the destructors of the routine's locals.
    if (top) top.destroy();
}

bool Scheduler::Valid(const Entry& e) const {
    const RoutineSlot& s = routines_[e.slot];
    return s.live && !s.dead && !s.running && s.ticket == e.ticket;
}

void Scheduler::StopRoutine(const Coroutine& c) {
    if (!c) return;
    const std::uint32_t slot = SlotOf(c.id);
    if (slot < routines_.size() && routines_[slot].gen == GenOf(c.id)) Kill(slot);
}

void Scheduler::StopAllRoutines(MonoBehaviour* owner) {
    if (!owner->extras_) return;
    auto& mine = owner->extras_->routineSlots;
    while (!mine.empty()) Kill(mine.back());
}

bool Scheduler::IsRoutineRunning(const Coroutine& c) const {
    if (!c) return false;
    const std::uint32_t slot = SlotOf(c.id);
    if (slot >= routines_.size()) return false;
    const RoutineSlot& s = routines_[slot];
    return s.gen == GenOf(c.id) && s.live && !s.dead;
}

void Scheduler::PopDue(std::vector<Entry>& heap, double now) {
    const long frame = engine_.frameCount();
    while (!heap.empty() && heap.front().due <= now + kTimeSlack) {
        std::pop_heap(heap.begin(), heap.end(), Later);
        Entry e = heap.back();
        heap.pop_back();
        if (!Valid(e)) {
            if (staleInHeaps_ > 0) --staleInHeaps_;
            continue;
        }
        if (Leaf(routines_[e.slot].top).promise().wait.frame >= frame)
            deferred_.push_back(e);
        else
            batch_.push_back(e);
    }
    for (const Entry& e : deferred_) {
        heap.push_back(e);
        std::push_heap(heap.begin(), heap.end(), Later);
    }
    deferred_.clear();
}

void Scheduler::PruneHeaps() {
    if (staleInHeaps_ < kPruneAt || staleInHeaps_ * 2 < gameHeap_.size() + realHeap_.size()) return;
    for (auto* heap : {&gameHeap_, &realHeap_}) {
        std::erase_if(*heap, [this](const Entry& e) { return !Valid(e); });
        std::make_heap(heap->begin(), heap->end(), Later);
    }
    staleInHeaps_ = 0;
}

// A predicate or an operation, checked from the frame after the routine suspended.
bool Scheduler::Poll(std::uint32_t slot) {
    const WaitState& w = Leaf(routines_[slot].top).promise().wait;
    if (engine_.frameCount() <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::Until:
            return (*w.predicate)();
        case WaitKind::While:
            return !(*w.predicate)();
        case WaitKind::Operation:
            return w.operation->isDone();
        default:
            return false;
    }
}

void Scheduler::RunRoutines() {
    PruneHeaps();
    batch_.clear();
    PopDue(gameHeap_, engine_.time());
    PopDue(realHeap_, engine_.unscaledTime());
    const long frame = engine_.frameCount();
    // Next-frame waits from this very frame stay for the next one.
    std::size_t keep = 0;
    for (const Entry& e : nextFrame_) {
        if (!Valid(e)) continue;
        if (Leaf(routines_[e.slot].top).promise().wait.frame >= frame)
            nextFrame_[keep++] = e;
        else
            batch_.push_back(e);
    }
    nextFrame_.resize(keep);
    // Polled ones join the pass marked by a negative due time, and are checked in their turn.
    for (const Entry& e : polled_)
        if (Valid(e)) batch_.push_back(Entry{-1, e.seq, e.slot, e.ticket});
    polled_.clear();
    // Often in order already: routines due at one time leave their queue in start order.
    if (!std::is_sorted(batch_.begin(), batch_.end(), Earlier)) std::sort(batch_.begin(), batch_.end(), Earlier);
    // Routines queued during the pass go to the queues, not into this batch, so nothing runs
    // twice in a frame.
    for (std::size_t i = 0; i < batch_.size(); ++i) {
        const Entry e = batch_[i];
        if (!Valid(e)) continue;
        if (e.due < 0) {
            // A wait-until predicate is game code: it may stop this very routine, whose frame
            // holds the predicate, so the frame is kept until the predicate has returned.
            bool ready = false;
            routines_[e.slot].running = true;
            try {
                ready = Poll(e.slot);
            } catch (...) {
                LogHookException(routines_[e.slot].owner, "a routine's wait condition", std::current_exception());
                Kill(e.slot);  // still marked running: its frame goes in Settle
            }
            RoutineSlot& s = routines_[e.slot];
            if (s.dead) {
                Settle(e.slot);
                continue;
            }
            s.running = false;
            if (!ready) {
                polled_.push_back(Entry{0, e.seq, e.slot, e.ticket});
                continue;
            }
        }
        Resume(e.slot);
    }
    batch_.clear();
}

void Scheduler::RunEndOfFrame() {
    if (endOfFrame_.empty()) return;
    batch_.clear();
    batch_.swap(endOfFrame_);
    std::sort(batch_.begin(), batch_.end(), Earlier);
    for (std::size_t i = 0; i < batch_.size(); ++i)
        if (Valid(batch_[i])) Resume(batch_[i].slot);
    batch_.clear();
}

// ---------------------------------------------------------------- delayed calls

void Scheduler::AddInvoke(MonoBehaviour* owner, std::string_view name, double delay, double repeat) {
    const std::function<void()>* method = owner->FindMethod(name);
    if (!method) {
        Debug::LogError("Trying to Invoke method: " + owner->GetTypeName() + "." + std::string(name) +
                        " couldn't be called.");
        return;
    }
    if (std::isnan(delay) || delay < 0) delay = 0;
    std::uint32_t slot;
    if (!freeInvokes_.empty()) {
        slot = freeInvokes_.back();
        freeInvokes_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(invokes_.size());
        invokes_.emplace_back();
    }
    InvokeSlot& s = invokes_[slot];
    s.seq = nextInvokeSeq_++;
    s.owner = owner;
    s.method = method;
    s.name.assign(name);
    s.due = engine_.time() + delay;
    s.repeat = repeat;
    s.live = true;
    owner->extras().invokeSlots.push_back(slot);
    invokeHeap_.push_back(Entry{s.due, s.seq, slot, s.gen});
    std::push_heap(invokeHeap_.begin(), invokeHeap_.end(), Later);
}

void Scheduler::FreeInvoke(std::uint32_t slot) {
    InvokeSlot& s = invokes_[slot];
    if (!s.live) return;
    EraseOne(s.owner->extras().invokeSlots, slot);
    s.live = false;
    s.owner = nullptr;
    s.method = nullptr;
    ++s.gen;
    freeInvokes_.push_back(slot);
}

void Scheduler::CancelInvokes(MonoBehaviour* owner, std::string_view name, bool all) {
    if (!owner->extras_) return;
    auto& mine = owner->extras_->invokeSlots;
    for (std::size_t i = mine.size(); i-- > 0;) {
        if (i >= mine.size()) continue;
        const std::uint32_t slot = mine[i];
        if (all || invokes_[slot].name == name) FreeInvoke(slot);
    }
    // Cancelled entries stay in the queue until due or swept; sweep when they dominate.
    if (invokeHeap_.size() > kPruneAt && freeInvokes_.size() * 2 > invokeHeap_.size()) {
        std::erase_if(invokeHeap_,
                      [this](const Entry& e) { return !invokes_[e.slot].live || invokes_[e.slot].gen != e.ticket; });
        std::make_heap(invokeHeap_.begin(), invokeHeap_.end(), Later);
    }
}

bool Scheduler::IsInvoking(const MonoBehaviour* owner, std::string_view name, bool any) const {
    if (!owner->extras_) return false;
    for (std::uint32_t slot : owner->extras_->invokeSlots)
        if (any || invokes_[slot].name == name) return true;
    return false;
}

void Scheduler::RunInvokes() {
    const double now = engine_.time() + kTimeSlack;
    invokeBatch_.clear();
    while (!invokeHeap_.empty() && invokeHeap_.front().due <= now) {
        std::pop_heap(invokeHeap_.begin(), invokeHeap_.end(), Later);
        const Entry e = invokeHeap_.back();
        invokeHeap_.pop_back();
        if (invokes_[e.slot].live && invokes_[e.slot].gen == e.ticket) invokeBatch_.push_back(e);
    }
    std::sort(invokeBatch_.begin(), invokeBatch_.end(), Earlier);
    for (std::size_t i = 0; i < invokeBatch_.size(); ++i) {
        const Entry e = invokeBatch_[i];
        InvokeSlot& s = invokes_[e.slot];
        // An earlier call of this pass may have cancelled it.
        if (!s.live || s.gen != e.ticket) continue;
        MonoBehaviour* owner = s.owner;
        const std::function<void()>* fn = s.method;
        if (s.repeat >= 0) {
            s.due += std::max(s.repeat, 1e-3);
            invokeHeap_.push_back(Entry{s.due, s.seq, e.slot, s.gen});
            std::push_heap(invokeHeap_.begin(), invokeHeap_.end(), Later);
        } else {
            FreeInvoke(e.slot);
        }
        Ref<MonoBehaviour> alive(owner);  // the call may destroy its owner before it throws
        try {
            (*fn)();
        } catch (...) {
            LogHookException(alive.get(), "an invoked method", std::current_exception());
        }
    }
    invokeBatch_.clear();
}

}  // namespace engine
