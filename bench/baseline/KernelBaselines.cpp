/*
 * Supplies two workloads: an object that counts its virtual updates, and a timer heap whose
 * callbacks re-arm themselves. Construction arms each callback one period ahead; an advance moves
 * the clock, fires what is due and puts it back, and the total is summed from the callbacks' own
 * counters.
 */
#include "baseline/KernelBaselines.h"

#include <algorithm>
#include <functional>

namespace kernel_bench {

namespace {

class CountingStep final : public PlainStep {
public:
    void Update() override { ++ticks_; }
    std::int64_t ticks() const override { return ticks_; }

private:
    std::int64_t ticks_ = 0;
};

// A timer's callback: a virtual call like a routine's resumption, re-arming itself.
class TimerCallback {
public:
    virtual ~TimerCallback() = default;
    virtual double Fire(double now) = 0;  // returns the next due time
};

class Repeating final : public TimerCallback {
public:
    explicit Repeating(double period) : period_(period) {}
    double Fire(double now) override {
        ++fired_;
        return now + period_;
    }
    std::int64_t fired_ = 0;

private:
    double period_;
};

}  // namespace

std::unique_ptr<PlainStep> MakePlainStep() { return std::make_unique<CountingStep>(); }

struct PlainTimers::Impl {
    struct Entry {
        double due;
        std::uint64_t order;
        TimerCallback* cb;
    };
    // Earliest first, then in arming order.
    static bool Later(const Entry& a, const Entry& b) { return a.due != b.due ? a.due > b.due : a.order > b.order; }
    // Owns the callbacks; heap entries hold plain pointers to them, which stay valid when this
    // vector grows.
    std::vector<std::unique_ptr<Repeating>> callbacks;
    std::vector<Entry> heap;
    std::uint64_t nextOrder = 0;
    double now = 0;
};

PlainTimers::PlainTimers(int count, double period) : impl_(std::make_unique<Impl>()) {
    for (int i = 0; i < count; ++i) {
        impl_->callbacks.push_back(std::make_unique<Repeating>(period));
        impl_->heap.push_back({period, impl_->nextOrder++, impl_->callbacks.back().get()});
    }
    std::make_heap(impl_->heap.begin(), impl_->heap.end(), Impl::Later);
}

PlainTimers::~PlainTimers() = default;

void PlainTimers::Advance(double dt) {
    Impl& q = *impl_;
    q.now += dt;
    // The slack keeps rounding in the summed dt from delaying a timer by a whole step.
    while (!q.heap.empty() && q.heap.front().due <= q.now + 1e-6) {
        std::pop_heap(q.heap.begin(), q.heap.end(), Impl::Later);
        Impl::Entry e = q.heap.back();
        q.heap.pop_back();
        // The next due time counts from the current clock, not the old due time: with period 1, a
        // timer due at 1.0 but fired at 2.5 is next due at 3.5, so a long step fires it once. The
        // period must exceed the slack, or this loop never ends.
        q.heap.push_back({e.cb->Fire(q.now), q.nextOrder++, e.cb});
        std::push_heap(q.heap.begin(), q.heap.end(), Impl::Later);
    }
}

std::int64_t PlainTimers::fired() const {
    std::int64_t n = 0;
    for (auto& c : impl_->callbacks) n += c->fired_;
    return n;
}

}  // namespace kernel_bench
