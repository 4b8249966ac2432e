// The device's local date and time, for rules that the outside world counts on the calendar
// (an ad that expires four hours after it was loaded, by the device's clock). Injectable, so a
// test can move the device's clock without running hours of frames: by default a run on the
// system clock reads the system's local time, and a run on a manual clock (tests, headless runs)
// reads a fixed date plus the engine's real time, so every run repeats.
#pragma once

#include <functional>

namespace engine {

namespace LocalTime {
// Seconds since 1970-01-01 00:00 of the device's local time zone.
double Now();
// Replaces the source for this run; an empty one restores the default above.
void SetSource(std::function<double()> source);
// The date a manual-clock run starts at: 2026-01-05 09:00 local.
inline constexpr double kManualStart = 1767603600;
}  // namespace LocalTime

}  // namespace engine
