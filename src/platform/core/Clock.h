// Where real time comes from: the system clock in the windowed game, a manual clock in tests and
// headless runs, so a run is repeatable and minutes of play pass in milliseconds.
#pragma once

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds of real time since an arbitrary origin; never decreases.
    virtual double Now() const = 0;
};

class SystemClock final : public Clock {
public:
    double Now() const override;
};

class ManualClock final : public Clock {
public:
    double Now() const override { return now_; }
    // Negative or NaN steps are ignored: real time never runs backwards.
    void Advance(double seconds) {
        if (seconds > 0) now_ += seconds;
    }

private:
    double now_ = 0;
};

}  // namespace engine
