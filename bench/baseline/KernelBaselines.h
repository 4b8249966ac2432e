// Plain C++ baselines of bench_kernel. Their types and bodies live in baseline/KernelBaselines.cpp, so
// the compiler cannot see through a call from the benchmark: each one is a real virtual call, as
// the engine's calls into components are.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace kernel_bench {

// What a per-frame step does in both sides of the comparison: count its calls.
class PlainStep {
public:
    virtual ~PlainStep() = default;
    virtual void Update() = 0;
    virtual std::int64_t ticks() const = 0;
};

// A derived type defined in the other translation unit.
std::unique_ptr<PlainStep> MakePlainStep();

// A timer queue with real time ordering (binary heap on due time, then order of arming), the
// same work a routine scheduler does for routines that wait a fixed time and re-arm.
class PlainTimers {
public:
    // `count` callbacks, each due every `period` seconds and counting its calls.
    PlainTimers(int count, double period);
    ~PlainTimers();
    // Advances the queue's clock by dt seconds and fires every callback that came due.
    void Advance(double dt);
    std::int64_t fired() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace kernel_bench
